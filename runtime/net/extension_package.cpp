// The package tree and the EXTN reader. Kept apart from preparation and calls so that the
// reader's fuzz target compiles exactly this code.
#include "net/extension_package.h"

#include <cstdio>

#include "core/byte_reader.h"
#include "core/game_data.h"
#include "core/random.h"
#include "net/extension.h"

namespace {
// Owns the packages, each at its position in the chunk's list. A slot is null when its offset was
// 0 or when Extension_Prepare dropped the package, so code walking the table must test for null.
std::vector<CExtensionPackage*> g_packages;

// The list owns its elements: shrinking from 5 to 2 deletes the last three, growing from 3 to 5
// adds two new ones. No slot is left null, which is why loops over files and functions need no
// test, and a count of 0 is how the owners free their lists.
template <typename T>
void Resize(std::vector<T*>& list, int n) {
    if (n < 0) n = 0;
    for (size_t i = (size_t)n; i < list.size(); ++i) delete list[i];
    // Taken before the resize, so that after growing only the added slots get objects; after
    // shrinking the last loop has nothing to do.
    size_t old = list.size();
    list.resize((size_t)n);
    for (size_t i = old; i < list.size(); ++i) list[i] = new T;
}

// The text at a file offset: 0 is no text; an offset whose text leaves the file is damage.
bool ReadText(uint32_t offset, std::string* out) {
    if (offset == 0) {
        out->clear();
        return true;
    }
    const char* text = GameData_String(offset);
    if (!text) return false;
    *out = text;
    return true;
}

bool Damaged(const char* what, int package) {
    return GameData_Fail("The game data file is damaged: %s of extension package %d lies outside the file", what,
                         package);
}

// The record is six 4-byte fields followed by 4 bytes for each argument type, so two arguments
// make 24 + 8 = 32 bytes. Both names lie elsewhere in the file and are reached by offset.
bool ReadFunction(uint32_t offset, int package, CExtensionFunction* f) {
    ByteReader r(g_GameData, g_GameDataSize, offset);
    uint32_t nameOffset = r.U32();
    f->id = r.I32();
    f->kind = r.I32();
    f->resultType = r.I32();
    uint32_t externalOffset = r.U32();
    int32_t argCount = r.I32();
    // The product is made in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
    // pass the test.
    if (r.failed || argCount < 0 || !r.Has((uint64_t)argCount * 4)) return Damaged("a function record", package);
    f->argCount = argCount;
    // Only the first sixteen types are kept; a longer list stays in the tree and fails to define.
    for (int32_t a = 0; a < argCount && a < EXTENSION_MAX_ARGS; ++a) f->argTypes[a] = r.I32();
    if (!ReadText(nameOffset, &f->name) || !ReadText(externalOffset, &f->externalName))
        return Damaged("a function name", package);
    return true;
}

bool ReadFile(uint32_t offset, int package, CExtensionFile* file) {
    ByteReader r(g_GameData, g_GameDataSize, offset);
    uint32_t nameOffset = r.U32();
    // The finalisation name is stored before the initialisation name.
    uint32_t finalOffset = r.U32();
    uint32_t initOffset = r.U32();
    file->kind = r.I32();
    int32_t count = r.I32();
    if (r.failed || count < 0 || !r.Has((uint64_t)count * 4)) return Damaged("a file record", package);
    if (!ReadText(nameOffset, &file->fileName) || !ReadText(finalOffset, &file->finalFunction) ||
        !ReadText(initOffset, &file->initFunction))
        return Damaged("a file name", package);
    // The count has already been held against the bytes left in the file, which bounds how many
    // objects a damaged count can allocate.
    file->SetFunctionCount(count);
    for (int32_t k = 0; k < count; ++k) {
        uint32_t functionOffset = r.U32();
        // An offset of 0 leaves the function with its default values in place, so later functions
        // keep their positions.
        if (functionOffset != 0 && !ReadFunction(functionOffset, package, file->functions[(size_t)k])) return false;
    }
    return true;
}

bool ReadPackage(uint32_t offset, int index, CExtensionPackage* p) {
    ByteReader r(g_GameData, g_GameDataSize, offset);
    uint32_t nameOffset = r.U32();
    uint32_t secondOffset = r.U32();
    uint32_t thirdOffset = r.U32();
    int32_t count = r.I32();
    if (r.failed || count < 0 || !r.Has((uint64_t)count * 4)) return Damaged("the package record", index);
    // The name goes through a local because ReadText clears its target at offset 0, which would
    // wipe the temporary name the constructor gave.
    std::string name;
    if (!ReadText(nameOffset, &name) || !ReadText(secondOffset, &p->secondName) ||
        !ReadText(thirdOffset, &p->thirdName))
        return Damaged("a package name", index);
    if (nameOffset != 0) p->name = name;
    p->SetFileCount(count);
    for (int32_t k = 0; k < count; ++k) {
        uint32_t fileOffset = r.U32();
        if (fileOffset != 0 && !ReadFile(fileOffset, index, p->files[(size_t)k])) return false;
    }
    return true;
}
}  // namespace

CExtensionFile::~CExtensionFile() {
    SetFunctionCount(0);
    SetConstantCount(0);
}

void CExtensionFile::SetFunctionCount(int n) { Resize(functions, n); }
void CExtensionFile::SetConstantCount(int n) { Resize(constants, n); }

// Gives a temporary name such as "temp42", which stays if the record names none. Each construction
// takes one draw from the random generator, even when the name is replaced. The buffer fits "temp"
// with any 32-bit number: 4 + 11 characters and the terminator.
CExtensionPackage::CExtensionPackage() {
    char text[16];
    snprintf(text, sizeof text, "temp%d", Random_IRandom(999));
    name = text;
}

CExtensionPackage::~CExtensionPackage() { SetFileCount(0); }

void CExtensionPackage::SetFileCount(int n) { Resize(files, n); }

// The match is exact, and with duplicate names the first in file order wins. The pointer belongs
// to the package and dies with it.
CExtensionFunction* CExtensionPackage::Find(const char* wanted) const {
    if (!wanted) return nullptr;
    for (CExtensionFile* file : files)
        for (CExtensionFunction* f : file->functions)
            if (f->name == wanted) return f;
    return nullptr;
}

// Hands out the table itself, not a copy: Extension_Prepare deletes a package and nulls its slot
// through this reference.
std::vector<CExtensionPackage*>& Extension_Packages() { return g_packages; }

int Extension_PackageCount() { return (int)g_packages.size(); }

CExtensionPackage* Extension_GetPackage(int index) {
    return index >= 0 && (size_t)index < g_packages.size() ? g_packages[(size_t)index] : nullptr;
}

// Frees only the tree; Extension_FreeAll also clears the prepared functions that refer to it by
// id.
void Extension_FreePackages() {
    for (CExtensionPackage* p : g_packages) delete p;
    g_packages.clear();
}

bool Extension_Load(const uint8_t* chunk, uint32_t length) {
    Extension_FreePackages();
    ByteReader r(chunk, length);
    int32_t count = r.I32();
    if (r.failed || count < 0 || !r.Has((uint64_t)count * 4))
        return GameData_Fail("The game data file is damaged: the extension package list does not fit its chunk");
    // Every slot is null before the first package is read, so a load that fails midway leaves a
    // table that can still be walked and freed.
    g_packages.assign((size_t)count, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        if (offset == 0) continue;
        // The package enters the table before it is read, so one that fails halfway is still owned
        // and gets freed with the rest.
        g_packages[(size_t)i] = new CExtensionPackage;
        if (!ReadPackage(offset, i, g_packages[(size_t)i])) return false;
    }
    return true;
}
