// 3D models: the calls that describe a model (its commands), replayed through the 3D primitive
// builder the first time the model is drawn with a texture while the graphics recorder captures
// the vertices into static vertex buffers that later draws reuse; and the model text form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IBuffer;

enum ModelCommandType : int32_t {
    MODEL_BEGIN = 0, MODEL_END = 1, MODEL_VERTEX = 2, MODEL_VERTEX_COLOUR = 3, MODEL_VERTEX_TEXTURE = 4,
    MODEL_VERTEX_TEXTURE_COLOUR = 5, MODEL_VERTEX_NORMAL = 6, MODEL_VERTEX_NORMAL_COLOUR = 7,
    MODEL_VERTEX_NORMAL_TEXTURE = 8, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR = 9, MODEL_BLOCK = 10,
    MODEL_CYLINDER = 11, MODEL_CONE = 12, MODEL_ELLIPSOID = 13, MODEL_WALL = 14, MODEL_FLOOR = 15,
};

// Ten value slots; the colours, the closed flag and step counts are integers, the rest floats.
union ModelValue {
    float f;
    int32_t i;
};
struct ModelCommand {
    int32_t type;
    ModelValue v[10];
};

// The text form alone (model3d_text.cpp): a command from numbers stored as each slot's kind; the
// lines of a list; the commands read from text, appended to out.
ModelCommand ModelCommand_Make(int type, const double* values, int count);
std::string ModelText_Write(const std::vector<ModelCommand>& commands, bool fileForm);
void ModelText_Parse(const char* data, size_t size, std::vector<ModelCommand>* out);

int Model_Create();
void Model_Destroy(int id);
bool Model_Exists(int id);
void Model_Clear(int id);
// Appends a command; the values are given as numbers and stored as each slot's kind.
void Model_AddCommand(int id, int type, const double* values, int count);
int Model_CommandCount(int id);
const ModelCommand* Model_GetCommand(int id, int index);
void Model_Draw(int id, float x, float y, float z, intptr_t texture);
// Vertex counts of the batch recorded for a texture argument (triangle, line and point lists),
// false when there is none.
bool Model_RecordedCounts(int id, intptr_t texture, int counts[3]);
const struct Vertex3D* Model_RecordedTriangles(int id, intptr_t texture);

// The text form: "100", the command count, one line per command. The file form pads each value
// to ten characters; the buffer form writes NUL-ended lines.
std::string Model_ToText(int id, bool fileForm);
// Clears the model, then reads it; a first line other than "100" leaves it empty.
void Model_FromText(int id, const char* data, size_t size);
bool Model_Save(int id, const char* name);
// 1 when the file was found (whatever it held), else 0 with the debug message.
int Model_Load(int id, const char* name);
void Model_SaveBuffer(int id, IBuffer* buffer);
void Model_LoadBuffer(int id, IBuffer* buffer);

void Models_FreeAll();
