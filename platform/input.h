#pragma once
// Keyboard and pad state. Keys are numbered as in the option files: the
// DirectInput key codes (KEY_ESCAPE 1 ... KEY_DOWN 208), 256 entries.

// The first (only) pad: the first game controller connected; without one,
// the first joystick, read raw (a pad or stick the library has no mapping
// for): its axes 0 and 1 are the stick, its hat 0 the direction pad and its
// button n (in the device's order) pad button n.
constexpr int FIRST_PAD = 1;

// Pad bits of GetPadInputBits.
constexpr int PAD_BIT_DOWN = 1 << 0;
constexpr int PAD_BIT_LEFT = 1 << 1;
constexpr int PAD_BIT_RIGHT = 1 << 2;
constexpr int PAD_BIT_UP = 1 << 3;
constexpr int PAD_FIRST_BUTTON_BIT = 4;  // pad button n (0-based) is bit 4 + n
constexpr int PAD_BUTTON_COUNT = 12;     // bits 4-15
constexpr int POV_CENTRED = -1;

// Fills states[0..255] with 1 for each key held, 0 for the others.
// Returns 0, or -1 for a null buffer.
int GetAllKeyStates(char* states);

// 1 while the key with this code is held, else 0 (also for codes outside 0-255).
int IsKeyDown(int code);

// The key code of an SDL scancode (by key position), 0 for a key without one.
int KeyCodeFromScancode(int scancode);

// The pad's directions and buttons as bits: bit 0 down, 1 left, 2 right,
// 3 up (from the left stick and the direction pad), bit 4 + n pad button n in
// the order A, B, X, Y, left shoulder, right shoulder, back, start, left
// stick, right stick, guide, misc. 0 when no pad is connected.
int GetPadInputBits(int pad);

// The pad as a DirectInput device: four POV hats in hundredths of a degree
// clockwise from up (0 up, 9000 right, 18000 down, 27000 left, 4500 up-right
// ...), POV_CENTRED when centred; hat 0 is the direction pad, 1-3 are always
// centred.
struct PadDirectInputState {
  int pov[4];
};
// Returns 0, or -1 (all POVs centred) when no pad is connected.
int ReadPadDirectInput(int pad, PadDirectInputState* out);

// The pad as an XInput device: its direction-pad buttons, 1 while held.
struct PadXInputState {
  unsigned char dpadUp;
  unsigned char dpadDown;
  unsigned char dpadLeft;
  unsigned char dpadRight;
};
// Returns 0, or -1 (all 0) when no pad is connected or the pad is a joystick
// read raw (a DirectInput pad: its POV carries the direction pad).
int ReadPadXInput(int pad, PadXInputState* out);

// DirectInput key codes.
constexpr int KEY_ESCAPE = 0x01;
constexpr int KEY_1 = 0x02;
constexpr int KEY_2 = 0x03;
constexpr int KEY_3 = 0x04;
constexpr int KEY_4 = 0x05;
constexpr int KEY_5 = 0x06;
constexpr int KEY_6 = 0x07;
constexpr int KEY_7 = 0x08;
constexpr int KEY_8 = 0x09;
constexpr int KEY_9 = 0x0A;
constexpr int KEY_0 = 0x0B;
constexpr int KEY_MINUS = 0x0C;
constexpr int KEY_EQUALS = 0x0D;
constexpr int KEY_BACK = 0x0E;
constexpr int KEY_TAB = 0x0F;
constexpr int KEY_Q = 0x10;
constexpr int KEY_W = 0x11;
constexpr int KEY_E = 0x12;
constexpr int KEY_R = 0x13;
constexpr int KEY_T = 0x14;
constexpr int KEY_Y = 0x15;
constexpr int KEY_U = 0x16;
constexpr int KEY_I = 0x17;
constexpr int KEY_O = 0x18;
constexpr int KEY_P = 0x19;
constexpr int KEY_LBRACKET = 0x1A;
constexpr int KEY_RBRACKET = 0x1B;
constexpr int KEY_RETURN = 0x1C;
constexpr int KEY_LCONTROL = 0x1D;
constexpr int KEY_A = 0x1E;
constexpr int KEY_S = 0x1F;
constexpr int KEY_D = 0x20;
constexpr int KEY_F = 0x21;
constexpr int KEY_G = 0x22;
constexpr int KEY_H = 0x23;
constexpr int KEY_J = 0x24;
constexpr int KEY_K = 0x25;
constexpr int KEY_L = 0x26;
constexpr int KEY_SEMICOLON = 0x27;
constexpr int KEY_APOSTROPHE = 0x28;
constexpr int KEY_GRAVE = 0x29;
constexpr int KEY_LSHIFT = 0x2A;
constexpr int KEY_BACKSLASH = 0x2B;
constexpr int KEY_Z = 0x2C;
constexpr int KEY_X = 0x2D;
constexpr int KEY_C = 0x2E;
constexpr int KEY_V = 0x2F;
constexpr int KEY_B = 0x30;
constexpr int KEY_N = 0x31;
constexpr int KEY_M = 0x32;
constexpr int KEY_COMMA = 0x33;
constexpr int KEY_PERIOD = 0x34;
constexpr int KEY_SLASH = 0x35;
constexpr int KEY_RSHIFT = 0x36;
constexpr int KEY_MULTIPLY = 0x37;
constexpr int KEY_LMENU = 0x38;
constexpr int KEY_SPACE = 0x39;
constexpr int KEY_CAPITAL = 0x3A;
constexpr int KEY_F1 = 0x3B;
constexpr int KEY_F2 = 0x3C;
constexpr int KEY_F3 = 0x3D;
constexpr int KEY_F4 = 0x3E;
constexpr int KEY_F5 = 0x3F;
constexpr int KEY_F6 = 0x40;
constexpr int KEY_F7 = 0x41;
constexpr int KEY_F8 = 0x42;
constexpr int KEY_F9 = 0x43;
constexpr int KEY_F10 = 0x44;
constexpr int KEY_NUMLOCK = 0x45;
constexpr int KEY_SCROLL = 0x46;
constexpr int KEY_NUMPAD7 = 0x47;
constexpr int KEY_NUMPAD8 = 0x48;
constexpr int KEY_NUMPAD9 = 0x49;
constexpr int KEY_SUBTRACT = 0x4A;
constexpr int KEY_NUMPAD4 = 0x4B;
constexpr int KEY_NUMPAD5 = 0x4C;
constexpr int KEY_NUMPAD6 = 0x4D;
constexpr int KEY_ADD = 0x4E;
constexpr int KEY_NUMPAD1 = 0x4F;
constexpr int KEY_NUMPAD2 = 0x50;
constexpr int KEY_NUMPAD3 = 0x51;
constexpr int KEY_NUMPAD0 = 0x52;
constexpr int KEY_DECIMAL = 0x53;
constexpr int KEY_OEM_102 = 0x56;
constexpr int KEY_F11 = 0x57;
constexpr int KEY_F12 = 0x58;
constexpr int KEY_KANA = 0x70;
constexpr int KEY_ABNT_C1 = 0x73;  // the "ro" key of Japanese keyboards
constexpr int KEY_CONVERT = 0x79;
constexpr int KEY_NOCONVERT = 0x7B;
constexpr int KEY_YEN = 0x7D;
constexpr int KEY_NUMPADEQUALS = 0x8D;
constexpr int KEY_PREVTRACK = 0x90;  // also the '^' key of Japanese keyboards
constexpr int KEY_AT = 0x91;
constexpr int KEY_COLON = 0x92;
constexpr int KEY_UNDERLINE = 0x93;
constexpr int KEY_KANJI = 0x94;
constexpr int KEY_NUMPADENTER = 0x9C;
constexpr int KEY_RCONTROL = 0x9D;
constexpr int KEY_DIVIDE = 0xB5;
constexpr int KEY_SYSRQ = 0xB7;
constexpr int KEY_RMENU = 0xB8;
constexpr int KEY_PAUSE = 0xC5;
constexpr int KEY_HOME = 0xC7;
constexpr int KEY_UP = 0xC8;
constexpr int KEY_PGUP = 0xC9;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;
constexpr int KEY_END = 0xCF;
constexpr int KEY_DOWN = 0xD0;
constexpr int KEY_PGDN = 0xD1;
constexpr int KEY_INSERT = 0xD2;
constexpr int KEY_DELETE = 0xD3;
constexpr int KEY_LWIN = 0xDB;
constexpr int KEY_RWIN = 0xDC;
constexpr int KEY_APPS = 0xDD;
