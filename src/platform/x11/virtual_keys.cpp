/*
 * Translates a keysym in two stages: runs that are contiguous in both numberings are converted by
 * arithmetic, and whatever is left is looked up in a table. It keeps no state, so the result
 * depends on the keysym alone.
 */
#include "platform/x11/virtual_keys.h"

namespace platform::x11 {
namespace {

// Several keysyms may share a code, as the left and right Shift do, or the plain and shifted
// symbols of one US key (semicolon and colon). Each keysym is listed once, so the order of the
// rows does not matter.
struct KeyPair {
  KeySym keysym;
  int code;
};

// Windows virtual-key codes beyond letters and digits.
constexpr KeyPair kKeys[] = {
    {XK_BackSpace, 0x08},    {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},     {XK_Shift_L, 0x10},     {XK_Shift_R, 0x10},      {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},    {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},        {XK_Meta_L, 0x12},
    {XK_Meta_R, 0x12},       {XK_Pause, 0x13},       {XK_Caps_Lock, 0x14},    {XK_Escape, 0x1B},
    {XK_space, 0x20},        {XK_KP_Space, 0x20},    {XK_Prior, 0x21},        {XK_KP_Prior, 0x21},
    {XK_Next, 0x22},         {XK_KP_Next, 0x22},     {XK_End, 0x23},          {XK_KP_End, 0x23},
    {XK_Home, 0x24},         {XK_KP_Home, 0x24},     {XK_Left, 0x25},         {XK_KP_Left, 0x25},
    {XK_Up, 0x26},           {XK_KP_Up, 0x26},       {XK_Right, 0x27},        {XK_KP_Right, 0x27},
    {XK_Down, 0x28},         {XK_KP_Down, 0x28},     {XK_Print, 0x2C},        {XK_Insert, 0x2D},
    {XK_KP_Insert, 0x2D},    {XK_Delete, 0x2E},      {XK_KP_Delete, 0x2E},    {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},      {XK_Menu, 0x5D},        {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},   {XK_KP_Divide, 0x6F},
    {XK_Num_Lock, 0x90},     {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},    {XK_colon, 0xBA},
    {XK_equal, 0xBB},        {XK_plus, 0xBB},        {XK_comma, 0xBC},        {XK_less, 0xBC},
    {XK_minus, 0xBD},        {XK_underscore, 0xBD},  {XK_period, 0xBE},       {XK_greater, 0xBE},
    {XK_slash, 0xBF},        {XK_question, 0xBF},    {XK_grave, 0xC0},        {XK_asciitilde, 0xC0},
    {XK_bracketleft, 0xDB},  {XK_braceleft, 0xDB},   {XK_backslash, 0xDC},    {XK_bar, 0xDC},
    {XK_bracketright, 0xDD}, {XK_braceright, 0xDD},  {XK_apostrophe, 0xDE},   {XK_quotedbl, 0xDE},
};

}  // namespace

int VirtualKeyFromKeysym(KeySym keysym) {
  // XK_c is 2 past XK_a and gives 'C', 0x43.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
  // Keysyms of capitals and digits equal their ASCII codes, as do the virtual-key codes, so the
  // value passes unchanged.
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);
  // XK_KP_7 gives 0x67. With Num Lock off the keypad sends keysyms such as XK_KP_Home instead,
  // which the table maps to navigation keys.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(0x60 + (keysym - XK_KP_0));
  // XK_F5 gives 0x74, and XK_F24 ends the run at 0x87.
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<int>(0x70 + (keysym - XK_F1));
  for (const KeyPair& pair : kKeys) {
    if (pair.keysym == keysym) return pair.code;
  }
  // No row of the table holds 0, so it cannot be mistaken for a key.
  return 0;
}

}  // namespace platform::x11
