// The keyboard in DirectInput key codes and the first pad: the first game
// controller, else the first joystick read raw.
#include "platform/input.h"

#include <algorithm>
#include <cstring>

#include "platform/backend_state.h"

namespace {

struct KeyMapping {
  SDL_Scancode scancode;
  int code;
};

// SDL scancodes name key positions of a US keyboard, as the DirectInput codes
// do, so each key maps by position; the Japanese keys have scancodes of their own.
constexpr KeyMapping KEY_MAPPINGS[] = {
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},       {SDL_SCANCODE_1, KEY_1},
    {SDL_SCANCODE_2, KEY_2},                 {SDL_SCANCODE_3, KEY_3},
    {SDL_SCANCODE_4, KEY_4},                 {SDL_SCANCODE_5, KEY_5},
    {SDL_SCANCODE_6, KEY_6},                 {SDL_SCANCODE_7, KEY_7},
    {SDL_SCANCODE_8, KEY_8},                 {SDL_SCANCODE_9, KEY_9},
    {SDL_SCANCODE_0, KEY_0},                 {SDL_SCANCODE_MINUS, KEY_MINUS},
    {SDL_SCANCODE_EQUALS, KEY_EQUALS},       {SDL_SCANCODE_BACKSPACE, KEY_BACK},
    {SDL_SCANCODE_TAB, KEY_TAB},             {SDL_SCANCODE_Q, KEY_Q},
    {SDL_SCANCODE_W, KEY_W},                 {SDL_SCANCODE_E, KEY_E},
    {SDL_SCANCODE_R, KEY_R},                 {SDL_SCANCODE_T, KEY_T},
    {SDL_SCANCODE_Y, KEY_Y},                 {SDL_SCANCODE_U, KEY_U},
    {SDL_SCANCODE_I, KEY_I},                 {SDL_SCANCODE_O, KEY_O},
    {SDL_SCANCODE_P, KEY_P},                 {SDL_SCANCODE_LEFTBRACKET, KEY_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, KEY_RBRACKET}, {SDL_SCANCODE_RETURN, KEY_RETURN},
    {SDL_SCANCODE_LCTRL, KEY_LCONTROL},      {SDL_SCANCODE_A, KEY_A},
    {SDL_SCANCODE_S, KEY_S},                 {SDL_SCANCODE_D, KEY_D},
    {SDL_SCANCODE_F, KEY_F},                 {SDL_SCANCODE_G, KEY_G},
    {SDL_SCANCODE_H, KEY_H},                 {SDL_SCANCODE_J, KEY_J},
    {SDL_SCANCODE_K, KEY_K},                 {SDL_SCANCODE_L, KEY_L},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, KEY_GRAVE},         {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH}, {SDL_SCANCODE_NONUSHASH, KEY_BACKSLASH},
    {SDL_SCANCODE_Z, KEY_Z},                 {SDL_SCANCODE_X, KEY_X},
    {SDL_SCANCODE_C, KEY_C},                 {SDL_SCANCODE_V, KEY_V},
    {SDL_SCANCODE_B, KEY_B},                 {SDL_SCANCODE_N, KEY_N},
    {SDL_SCANCODE_M, KEY_M},                 {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_PERIOD, KEY_PERIOD},       {SDL_SCANCODE_SLASH, KEY_SLASH},
    {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},       {SDL_SCANCODE_KP_MULTIPLY, KEY_MULTIPLY},
    {SDL_SCANCODE_LALT, KEY_LMENU},          {SDL_SCANCODE_SPACE, KEY_SPACE},
    {SDL_SCANCODE_CAPSLOCK, KEY_CAPITAL},    {SDL_SCANCODE_F1, KEY_F1},
    {SDL_SCANCODE_F2, KEY_F2},               {SDL_SCANCODE_F3, KEY_F3},
    {SDL_SCANCODE_F4, KEY_F4},               {SDL_SCANCODE_F5, KEY_F5},
    {SDL_SCANCODE_F6, KEY_F6},               {SDL_SCANCODE_F7, KEY_F7},
    {SDL_SCANCODE_F8, KEY_F8},               {SDL_SCANCODE_F9, KEY_F9},
    {SDL_SCANCODE_F10, KEY_F10},             {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLL},   {SDL_SCANCODE_KP_7, KEY_NUMPAD7},
    {SDL_SCANCODE_KP_8, KEY_NUMPAD8},        {SDL_SCANCODE_KP_9, KEY_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, KEY_SUBTRACT},   {SDL_SCANCODE_KP_4, KEY_NUMPAD4},
    {SDL_SCANCODE_KP_5, KEY_NUMPAD5},        {SDL_SCANCODE_KP_6, KEY_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, KEY_ADD},         {SDL_SCANCODE_KP_1, KEY_NUMPAD1},
    {SDL_SCANCODE_KP_2, KEY_NUMPAD2},        {SDL_SCANCODE_KP_3, KEY_NUMPAD3},
    {SDL_SCANCODE_KP_0, KEY_NUMPAD0},        {SDL_SCANCODE_KP_PERIOD, KEY_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, KEY_OEM_102}, {SDL_SCANCODE_F11, KEY_F11},
    {SDL_SCANCODE_F12, KEY_F12},             {SDL_SCANCODE_INTERNATIONAL2, KEY_KANA},
    {SDL_SCANCODE_LANG3, KEY_KANA},          {SDL_SCANCODE_INTERNATIONAL1, KEY_ABNT_C1},
    {SDL_SCANCODE_INTERNATIONAL4, KEY_CONVERT}, {SDL_SCANCODE_INTERNATIONAL5, KEY_NOCONVERT},
    {SDL_SCANCODE_INTERNATIONAL3, KEY_YEN},  {SDL_SCANCODE_KP_EQUALS, KEY_NUMPADEQUALS},
    {SDL_SCANCODE_LANG5, KEY_KANJI},         {SDL_SCANCODE_KP_ENTER, KEY_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, KEY_RCONTROL},      {SDL_SCANCODE_KP_DIVIDE, KEY_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, KEY_SYSRQ},   {SDL_SCANCODE_RALT, KEY_RMENU},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE},         {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_UP, KEY_UP},               {SDL_SCANCODE_PAGEUP, KEY_PGUP},
    {SDL_SCANCODE_LEFT, KEY_LEFT},           {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_END, KEY_END},             {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_PAGEDOWN, KEY_PGDN},       {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_DELETE, KEY_DELETE},       {SDL_SCANCODE_LGUI, KEY_LWIN},
    {SDL_SCANCODE_RGUI, KEY_RWIN},           {SDL_SCANCODE_APPLICATION, KEY_APPS},
};

// Stick deflection beyond which it counts as a direction (about a third).
constexpr int STICK_THRESHOLD = 11000;

// Pad buttons in the order of the pad bits from bit 4.
constexpr SDL_GameControllerButton PAD_BUTTONS[PAD_BUTTON_COUNT] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,     SDL_CONTROLLER_BUTTON_MISC1,
};

bool PadButton(SDL_GameControllerButton b) { return SDL_GameControllerGetButton(backend.pad, b) != 0; }

// A pad's state as the pad functions read it: the stick, the direction pad
// (or hat) and the buttons as pad bits from bit 4.
struct PadReading {
  int x, y;
  bool up, down, left, right;
  int buttonBits;
};

// The open pad's direction pad into out (a joystick read raw: its hat 0);
// false when no pad is open.
bool ReadPadDpad(PadReading* out) {
  if (backend.pad) {
    out->up = PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
    out->down = PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    out->left = PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    out->right = PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    return true;
  }
  SDL_Joystick* stick = backend.rawPad;
  if (!stick) return false;
  const Uint8 hat = SDL_JoystickNumHats(stick) > 0 ? SDL_JoystickGetHat(stick, 0) : SDL_HAT_CENTERED;
  out->up = (hat & SDL_HAT_UP) != 0;
  out->down = (hat & SDL_HAT_DOWN) != 0;
  out->left = (hat & SDL_HAT_LEFT) != 0;
  out->right = (hat & SDL_HAT_RIGHT) != 0;
  return true;
}

// The open pad's stick and buttons into out (a joystick read raw: axes 0 and
// 1, the buttons in the device's own order); nothing when no pad is open.
void ReadPadStickAndButtons(PadReading* out) {
  if (backend.pad) {
    out->x = SDL_GameControllerGetAxis(backend.pad, SDL_CONTROLLER_AXIS_LEFTX);
    out->y = SDL_GameControllerGetAxis(backend.pad, SDL_CONTROLLER_AXIS_LEFTY);
    for (int i = 0; i < PAD_BUTTON_COUNT; i++) {
      if (PadButton(PAD_BUTTONS[i])) out->buttonBits |= 1 << (PAD_FIRST_BUTTON_BIT + i);
    }
    return;
  }
  SDL_Joystick* stick = backend.rawPad;
  if (!stick) return;
  const int axes = SDL_JoystickNumAxes(stick);
  if (axes > 0) out->x = SDL_JoystickGetAxis(stick, 0);
  if (axes > 1) out->y = SDL_JoystickGetAxis(stick, 1);
  const int buttons = std::min(SDL_JoystickNumButtons(stick), PAD_BUTTON_COUNT);
  for (int i = 0; i < buttons; i++) {
    if (SDL_JoystickGetButton(stick, i)) out->buttonBits |= 1 << (PAD_FIRST_BUTTON_BIT + i);
  }
}

// The direction pad as a POV angle in hundredths of a degree clockwise from up.
int DpadPov(const PadReading& r) {
  const int dy = int{r.down} - int{r.up}, dx = int{r.right} - int{r.left};
  static const int POV_BY_DIRECTION[3][3] = {{31500, 0, 4500}, {27000, POV_CENTRED, 9000}, {22500, 18000, 13500}};
  return POV_BY_DIRECTION[dy + 1][dx + 1];
}

// Closes the joystick read raw, if one is open.
void CloseRawPad() {
  if (backend.rawPad) SDL_JoystickClose(backend.rawPad);
  backend.rawPad = nullptr;
}

// The instance of the pad open now, -1 for none.
SDL_JoystickID OpenPadInstance() {
  if (backend.pad) return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(backend.pad));
  return backend.rawPad ? SDL_JoystickInstanceID(backend.rawPad) : -1;
}

}  // namespace

void OpenFirstPad() {
  for (int i = 0; i < SDL_NumJoysticks() && !backend.pad; i++) {
    if (SDL_IsGameController(i)) backend.pad = SDL_GameControllerOpen(i);
  }
  // A game controller comes first; without one the first joystick that opens is read raw.
  if (backend.pad) {
    CloseRawPad();
    return;
  }
  for (int i = 0; i < SDL_NumJoysticks() && !backend.rawPad; i++) backend.rawPad = SDL_JoystickOpen(i);
}

void ClosePad() {
  if (backend.pad) SDL_GameControllerClose(backend.pad);
  backend.pad = nullptr;
  CloseRawPad();
}

void NotePadDeviceEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_JOYDEVICEADDED:
      // A controller plugged in takes the place of a joystick read raw.
      if (!backend.pad) OpenFirstPad();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEREMOVED:
      if ((e.type == SDL_JOYDEVICEREMOVED ? e.jdevice.which : e.cdevice.which) == OpenPadInstance()) {
        ClosePad();
        OpenFirstPad();
      }
      break;
    default: break;
  }
}

void ForgetKeyPresses() { std::memset(backend.pressedThisPump, 0, sizeof backend.pressedThisPump); }

void NoteKeyPress(int scancode) {
  const int code = KeyCodeFromScancode(scancode);
  if (code > 0 && code < 256) backend.pressedThisPump[code] = 1;
}

int GetAllKeyStates(char* states) {
  if (!states) return -1;
  std::memset(states, 0, 256);
  if (headless.selected) {
    for (int i = 0; i < 256; i++) states[i] = headless.keys[i] ? 1 : 0;
    return 0;
  }
  if (!backend.started) return 0;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (const KeyMapping& m : KEY_MAPPINGS) {
    if (m.scancode < count && keys[m.scancode]) states[m.code] = 1;
  }
  for (int i = 0; i < 256; i++) {
    if (backend.pressedThisPump[i]) states[i] = 1;
  }
  return 0;
}

int KeyCodeFromScancode(int scancode) {
  for (const KeyMapping& m : KEY_MAPPINGS) {
    if (m.scancode == scancode) return m.code;
  }
  return 0;
}

int IsKeyDown(int code) {
  if (code < 0 || code > 255) return 0;
  char states[256];
  GetAllKeyStates(states);
  return states[code];
}

int GetPadInputBits(int pad) {
  if (pad != FIRST_PAD) return 0;
  if (headless.selected) return headless.padBits;
  PadReading r{};
  if (!ReadPadDpad(&r)) return 0;
  ReadPadStickAndButtons(&r);
  int bits = r.buttonBits;
  if (r.y > STICK_THRESHOLD || r.down) bits |= PAD_BIT_DOWN;
  if (r.x < -STICK_THRESHOLD || r.left) bits |= PAD_BIT_LEFT;
  if (r.x > STICK_THRESHOLD || r.right) bits |= PAD_BIT_RIGHT;
  if (r.y < -STICK_THRESHOLD || r.up) bits |= PAD_BIT_UP;
  return bits;
}

int ReadPadDirectInput(int pad, PadDirectInputState* out) {
  if (!out) return -1;
  for (int& p : out->pov) p = POV_CENTRED;
  if (pad != FIRST_PAD) return -1;
  if (headless.selected) {
    out->pov[0] = headless.padPov;
    return 0;
  }
  PadReading r{};
  if (!ReadPadDpad(&r)) return -1;
  out->pov[0] = DpadPov(r);
  return 0;
}

int ReadPadXInput(int pad, PadXInputState* out) {
  if (!out) return -1;
  *out = PadXInputState{};
  // The headless pad and a joystick read raw are DirectInput pads only: their
  // POV carries the direction pad.
  if (pad != FIRST_PAD || headless.selected || !backend.pad) return -1;
  out->dpadUp = PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
  out->dpadDown = PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  out->dpadLeft = PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  out->dpadRight = PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  return 0;
}
