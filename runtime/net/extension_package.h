// The package tree of the EXTN chunk: packages of files, files of functions. Each class's only
// virtual operation is its destructor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "net/extension.h"

// Argument and result types of a package function.
enum ExtensionValueType : int32_t { EXTENSION_TYPE_STRING = 1, EXTENSION_TYPE_REAL = 2 };
// The calling-convention code that stands for cdecl; any other stands for stdcall.
constexpr int32_t EXTENSION_KIND_CDECL = 12;

class CExtensionPackage;

class CExtensionFunction {
public:
    virtual ~CExtensionFunction() = default;
    std::string name;           // the name the game calls it by
    std::string externalName;   // the name inside the library
    int32_t kind = 0;
    int32_t id = 0;
    int32_t argCount = -1;
    int32_t argTypes[EXTENSION_MAX_ARGS] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    int32_t resultType = EXTENSION_TYPE_REAL;
    CExtensionPackage* package = nullptr;
    // Past the sixteenth argument every type reads as real.
    int32_t ArgType(int n) const { return n >= 0 && n < EXTENSION_MAX_ARGS ? argTypes[n] : EXTENSION_TYPE_REAL; }
};

class CExtensionConstant {
public:
    virtual ~CExtensionConstant() = default;
    std::string name, value;
};

class CExtensionFile {
public:
    virtual ~CExtensionFile();
    std::string fileName;   // relative to the game data file's folder
    int32_t kind = 0;
    std::string initFunction, finalFunction;   // empty for none
    std::vector<CExtensionFunction*> functions;
    std::vector<CExtensionConstant*> constants;
    // A negative n counts as 0; entries from n on are deleted, new ones are defaults.
    void SetFunctionCount(int n);
    void SetConstantCount(int n);
};

class CExtensionPackage {
public:
    CExtensionPackage();   // named "temp<n>" until the chunk names it
    virtual ~CExtensionPackage();
    std::string name, secondName, thirdName;
    std::vector<CExtensionFile*> files;
    void SetFileCount(int n);
    // The first function of exactly that name over the files in order, or null.
    CExtensionFunction* Find(const char* name) const;
};

// The package table, one slot per package record of the chunk (null: an empty slot).
std::vector<CExtensionPackage*>& Extension_Packages();
// Deletes the table (Extension_FreeAll also forgets the prepared functions).
void Extension_FreePackages();
