// How a failed check prints a script value: what it holds, not its 16 bytes. A real is its number
// in the fewest digits that read back as the same double (0.30000000000000004 is not 0.3), a text
// is quoted, an array shows its length and first elements, and every other kind is named with
// what it holds. A variable or an element compared as it stands (global[g::room], self[v::x],
// list[2]) prints the value it reads. Every test program starts from this header (the
// precompiled one) and links the printers, so each comparison finds them by the value's own
// namespace.
#pragma once
#include <iosfwd>

struct RValue;
void PrintTo(const RValue& value, std::ostream* os);

namespace tsl {
class Value;
class ValueRef;
class ValueElement;
class ReadElement;
class SharedElement;
class Var;
class GlobalVar;
class GlobalReadVar;
class TargetVar;
class LocalVar;
void PrintTo(const Value& value, std::ostream* os);
void PrintTo(const ValueRef& value, std::ostream* os);
void PrintTo(const ValueElement& element, std::ostream* os);
void PrintTo(const ReadElement& element, std::ostream* os);
void PrintTo(const SharedElement& element, std::ostream* os);
void PrintTo(const Var& variable, std::ostream* os);
void PrintTo(const GlobalVar& variable, std::ostream* os);
void PrintTo(const GlobalReadVar& variable, std::ostream* os);
void PrintTo(const TargetVar& variable, std::ostream* os);
void PrintTo(const LocalVar& variable, std::ostream* os);
}  // namespace tsl
