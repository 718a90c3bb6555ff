// The short label a key prompt shows for a control: a localised name for the keys, buttons and
// axes that have one, the control's own character for every other code.
#include "game_code.h"

using namespace tsl;

namespace {

// One labelled control: its code, its entry in the "input" section, and the text handed to the
// lookup along with that entry.
struct Label {
    double code;
    const char* key;
    const char* text;
};

// Keyboard, mouse and pad codes share one number range here, with the mouse at 1 to 3 and the pad
// from 32769 up, so a code must appear in one row only. Row order is free because the lookup scans
// them all. Texts need not be unique: 17, 162 and 163 all read "CTRL", so a label cannot be turned
// back into a code.
const Label kLabels[] = {
    {38, "keyup", "Up"},          {40, "keydown", "Down"},        {37, "keyleft", "Left"},
    {39, "keyright", "Right"},    {160, "keylshift", "lSH"},      {161, "keyrshift", "rSH"},
    {16, "key_shift", "SHIFT"},   {162, "key_contl", "CTRL"},     {163, "key_contr", "CTRL"},
    {17, "key_cont", "CTRL"},     {18, "keyalt", "Alt"},          {13, "key_enter", "ENTER"},
    {32, "keyspace", "SPC"},      {27, "keyesc", "ESC"},          {8, "keybackspc", "BSPC"},
    {9, "keytab", "Tab"},         {46, "keydel", "DEL"},          {45, "keyinsert", "INS"},
    {36, "key_home", "HOME"},     {35, "keyend", "END"},          {33, "keypageup", "Pup"},
    {34, "keypagedown", "Pdn"},   {19, "keypause", "PSE"},        {44, "keyprtscr", "PSc"},
    {0, "keynone", "undefined"},  {112, "keyf1", "f1"},           {113, "keyf2", "f2"},
    {114, "keyf3", "f3"},         {115, "keyf4", "f4"},           {116, "keyf5", "f5"},
    {117, "keyf6", "f6"},         {118, "keyf7", "f7"},           {119, "keyf8", "f8"},
    {120, "keyf9", "f9"},         {121, "keyf10", "f10"},         {122, "keyf11", "f11"},
    {123, "keyf12", "f12"},       {96, "keynumpad0", "0"},        {97, "keynumpad1", "1"},
    {98, "keynumpad2", "2"},      {99, "keynumpad3", "3"},        {100, "keynumpad4", "4"},
    {101, "keynumpad5", "5"},     {102, "keynumpad6", "6"},       {103, "keynumpad7", "7"},
    {104, "keynumpad8", "8"},     {105, "keynumpad9", "9"},       {106, "keymult", "*"},
    {107, "keyadd", "+"},         {109, "keysubtract", "-"},      {1, "mouselbtn", "LMB"},
    {2, "mouserbtn", "RMB"},      {3, "mousembtn", "MMB"},        {32769, "gpadA", "]"},
    {32770, "gpadB", "["},        {32771, "gpadX", "{"},          {32772, "gpadY", "}"},
    {32773, "gpad_lshoulder", "lS"}, {32774, "gpad_rshoulder", "RS"}, {32775, "gpad_ltrigger", "lT"},
    {32776, "gpad_rtrigger", "RT"},  {32777, "gpad_select", "slct"},  {32778, "gpad_start", "strt"},
    {32781, "gpad_dpadup", "D-u"},   {32782, "gpad_dpaddown", "D-d"}, {32783, "gpad_dpadleft", "D-l"},
    {32784, "gpad_dpadright", "D-r"}, {32785, "gpad_lstickhor", "|"}, {32786, "gpad_lstickvert", "|"},
    {32787, "gpad_rstickhor", "^"},  {32788, "gpad_rstickvert", "^"},
};
// Checked at compile time, so adding or removing a row also means changing this number.
static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == 71, "one row per labelled control");

}  // namespace

// Returns the label as a string and draws nothing itself. The first row with an equal code wins.
// Code 0, which the controls screen treats as unassigned, has its own row and so never reaches the
// character fallback.
TSL_SCRIPT(draw_chr) {
    Value code = args[0];
    for (const Label& l : kLabels)
        if (code == l.code) return s::loc("input", l.key, l.text);
    // Letters and the top-row digits have no row and arrive here: 65 becomes "A" and 48 becomes
    // "0", the same text that the numpad row 96 carries.
    return b::string(b::chr(code));
}
