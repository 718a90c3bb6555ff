// Readers of the texture chunks of the game data: TPAG (page entries, remembered
// for TXTR), TXTR (texture pages), TGIN (texture groups) and EMBI (embedded images).
// Offsets inside the chunks count from the first byte of the file; every offset is
// checked against the file before it is followed.
#pragma once
#include <cstdint>

struct TexturePageEntry;

// Remembers the TPAG body; its entries are patched when TXTR is read. TPAG and TGIN
// come before TXTR in the file.
bool TexturePages_Remember(const uint8_t* body, uint32_t length, const uint8_t* file, uint32_t fileSize);
// Makes one texture slot per record; version-2 data has three-word records.
// The file image is the loader's own writable copy: page entries are patched in place.
bool Texture_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* file, uint32_t fileSize, bool version2);
// Texture id made for TXTR record n, or -1.
int Texture_IdOfChunkTexture(int n);
int Texture_ChunkTextureCount();
int TexturePages_Count();
TexturePageEntry* TexturePages_Get(int n);
// Forgets everything the chunk readers made (the texture slots stay with the table).
void TextureChunks_Reset();

struct EmbeddedImage {
    const char* name;
    TexturePageEntry* entry;
};
bool EmbeddedImages_Load(const uint8_t* body, uint32_t length, const uint8_t* file, uint32_t fileSize);
const EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring);
int EmbeddedImages_Count();

struct TextureGroupInfo {
    const char* name;
    int32_t pageCount;
    int32_t spriteCount, skeletonSpriteCount, fontCount, tilesetCount;
    int32_t* pages;                 // owned: the chunk's pages, then the skeleton atlas pages
    int32_t chunkPageCount;         // how many of pages came from the chunk
    const int32_t* sprites;
    const int32_t* skeletonSprites;
    const int32_t* fonts;
    const int32_t* tilesets;
};
bool TextureGroupInfo_Load(const uint8_t* body, uint32_t length, const uint8_t* file, uint32_t fileSize);
void TextureGroupInfo_RemapPages();
const TextureGroupInfo* TextureGroup_Find(const char* name);
const TextureGroupInfo* TextureGroup_FindByTexture(int textureId);
int TextureGroup_Count();
const TextureGroupInfo* TextureGroup_Get(int n);
