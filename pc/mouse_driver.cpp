// The mouse driver (INT 33h): pointer, buttons, limits, the cursor flag and
// a software cursor drawn into the graphics frame buffer.
#include <algorithm>
#include <cstring>

#include "pc/front_end.h"
#include "pc/interrupts.h"
#include "pc/machine_internal.h"
#include "pc/machine_reads.h"

namespace pc {
namespace {

// Our arrow: X rim (black), W fill (white), . transparent; tip at (0, 0).
constexpr const char* ARROW[CURSOR_SIZE] = {
    "X...............",  //
    "XX..............",  //
    "XWX.............",  //
    "XWWX............",  //
    "XWWWX...........",  //
    "XWWWWX..........",  //
    "XWWWWWX.........",  //
    "XWWWWWWX........",  //
    "XWWWWWWWX.......",  //
    "XWWWWWWWWX......",  //
    "XWWWWWXXXXX.....",  //
    "XWWXWWX.........",  //
    "XWX.XWWX........",  //
    "XX..XWWX........",  //
    "X....XWWX.......",  //
    ".....XXX........",  //
};

constexpr CursorShape shape_from_picture() {
  CursorShape shape{};
  for (int row = 0; row < CURSOR_SIZE; ++row) {
    for (int column = 0; column < CURSOR_SIZE; ++column) {
      const auto bit = static_cast<std::uint16_t>(0x8000u >> column);
      const char pixel = ARROW[row][column];
      if (pixel == '.') shape.screen_mask[row] |= bit;
      if (pixel == 'W') shape.cursor_mask[row] |= bit;
    }
  }
  return shape;
}
constexpr CursorShape ARROW_SHAPE = shape_from_picture();
constexpr std::uint8_t CURSOR_XOR_COLOUR =
    0x0F;  // white on the default palette

// The shape's masks a byte a pixel, so that a row is drawn with a loop the
// compiler turns into a few vector operations instead of a bit test a pixel.
struct CursorBytes {
  std::uint8_t and_mask[CURSOR_SIZE][CURSOR_SIZE];
  std::uint8_t xor_mask[CURSOR_SIZE][CURSOR_SIZE];
};

constexpr CursorBytes bytes_from_shape(const CursorShape& shape) {
  CursorBytes bytes{};
  for (int row = 0; row < CURSOR_SIZE; ++row) {
    for (int column = 0; column < CURSOR_SIZE; ++column) {
      const auto bit = static_cast<std::uint16_t>(0x8000u >> column);
      bytes.and_mask[row][column] =
          (shape.screen_mask[row] & bit) ? 0xFF : 0x00;
      bytes.xor_mask[row][column] =
          (shape.cursor_mask[row] & bit) ? CURSOR_XOR_COLOUR : 0x00;
    }
  }
  return bytes;
}
constexpr CursorBytes ARROW_BYTES = bytes_from_shape(ARROW_SHAPE);

// Rows of the cursor's rectangle are the arrow's whole width unless the
// screen's edge clips them; that width is given as a constant, so that the
// copy and the drawing of a row are a few fixed-size vector operations.
void copy_row(std::uint8_t* to, const std::uint8_t* from, int width) {
  if (width == CURSOR_SIZE) {
    std::memcpy(to, from, CURSOR_SIZE);
  } else {
    std::memcpy(to, from, static_cast<std::size_t>(width));
  }
}

// The row is computed in a local array, which nothing else can alias, so
// that the loop is vectorised; the saved copy of the row is its input.
void mask_pixels(std::uint8_t* pixels, const std::uint8_t* background,
                 const std::uint8_t* and_mask, const std::uint8_t* xor_mask,
                 int width) {
  std::uint8_t drawn[CURSOR_SIZE];
  for (int i = 0; i < width; ++i) {
    drawn[i] =
        static_cast<std::uint8_t>((background[i] & and_mask[i]) ^ xor_mask[i]);
  }
  std::memcpy(pixels, drawn, static_cast<std::size_t>(width));
}

void mask_row(std::uint8_t* pixels, const std::uint8_t* background,
              const std::uint8_t* and_mask, const std::uint8_t* xor_mask,
              int width) {
  if (width == CURSOR_SIZE) {
    mask_pixels(pixels, background, and_mask, xor_mask, CURSOR_SIZE);
  } else {
    mask_pixels(pixels, background, and_mask, xor_mask, width);
  }
}

constexpr int FUNCTION_COUNT = 9;  // functions 0..8 exist
constexpr int CENTRE_X = (MOUSE_FULL_MAX_X + 1) / 2;
constexpr int CENTRE_Y = (MOUSE_FULL_MAX_Y + 1) / 2;

struct SavedBackground {
  bool valid = false;
  int left = 0, top = 0, width = 0, height = 0;  // clipped rectangle, pixels
  std::uint8_t pixels[CURSOR_SIZE * CURSOR_SIZE] = {};
};

struct DriverState {
  bool installed = true;
  int x = CENTRE_X;  // driver units
  int y = CENTRE_Y;
  int buttons = 0;
  MouseLimits limits{0, MOUSE_FULL_MAX_X, 0, MOUSE_FULL_MAX_Y};
  int cursor_flag = -1;
  SavedBackground saved;
  int calls[FUNCTION_COUNT] = {};
};

DriverState state;

bool cursor_should_show() {
  return state.cursor_flag == 0 && video_mode() == VIDEO_MODE_GRAPHICS;
}

void restore_background() {
  if (!state.saved.valid) return;
  std::uint8_t* screen = writable_frame_buffer();
  const SavedBackground& saved = state.saved;
  for (int row = 0; row < saved.height; ++row) {
    copy_row(screen + (saved.top + row) * SCREEN_WIDTH_PIXELS + saved.left,
             saved.pixels + row * CURSOR_SIZE, saved.width);
  }
  state.saved.valid = false;
}

// Saves the clipped rectangle under the cursor, then draws the arrow in it.
void draw_cursor() {
  const int px = state.x / MOUSE_UNITS_PER_PIXEL_X;
  const int py = state.y;
  const int left = std::max(px, 0);
  const int top = std::max(py, 0);
  const int right = std::min(px + CURSOR_SIZE, SCREEN_WIDTH_PIXELS);
  const int bottom = std::min(py + CURSOR_SIZE, SCREEN_HEIGHT_PIXELS);
  if (left >= right || top >= bottom) return;

  SavedBackground& saved = state.saved;
  const int width = right - left;
  saved.valid = true;  // the pixels are all written below
  saved.left = left;
  saved.top = top;
  saved.width = width;
  saved.height = bottom - top;
  std::uint8_t* screen = writable_frame_buffer();
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* pixels = screen + y * SCREEN_WIDTH_PIXELS + left;
    std::uint8_t* background = saved.pixels + (y - top) * CURSOR_SIZE;
    copy_row(background, pixels, width);
    mask_row(pixels, background, ARROW_BYTES.and_mask[y - py] + (left - px),
             ARROW_BYTES.xor_mask[y - py] + (left - px), width);
  }
}

void redraw_cursor() {
  restore_background();
  if (cursor_should_show()) draw_cursor();
}

void clamp_pointer() {
  state.x = std::clamp(state.x, state.limits.min_x, state.limits.max_x);
  state.y = std::clamp(state.y, state.limits.min_y, state.limits.max_y);
}

// Limits arrive as signed 16-bit values; a minimum above the maximum is
// swapped with it. The pointer moves inside at once.
void set_limits(int& min, int& max, std::uint16_t a, std::uint16_t b) {
  const int first = static_cast<std::int16_t>(a);
  const int second = static_cast<std::int16_t>(b);
  min = std::min(first, second);
  max = std::max(first, second);
  const int old_x = state.x;
  const int old_y = state.y;
  clamp_pointer();
  if ((state.x != old_x || state.y != old_y) && state.saved.valid) {
    redraw_cursor();
  }
}

void reset_driver(Registers& regs) {
  restore_background();
  state.cursor_flag = -1;
  state.limits = {0, MOUSE_FULL_MAX_X, 0, MOUSE_FULL_MAX_Y};
  state.x = CENTRE_X;
  state.y = CENTRE_Y;
  regs.ax = 0xFFFF;  // installed
  regs.bx = 0xFFFF;  // two buttons
}

}  // namespace

void int33(Registers& regs) {
  if (!state.installed) return;
  if (regs.ax < FUNCTION_COUNT) ++state.calls[regs.ax];
  switch (regs.ax) {
    case 0x00:  // reset driver and read status
      reset_driver(regs);
      break;
    case 0x01:  // show cursor: the flag rises, but never above 0
      if (state.cursor_flag < 0) {
        ++state.cursor_flag;
        if (cursor_should_show()) draw_cursor();
      }
      break;
    case 0x02:  // hide cursor: the flag always falls
      if (state.cursor_flag == 0) restore_background();
      --state.cursor_flag;
      break;
    case 0x03:  // position and button status
      regs.bx = static_cast<std::uint16_t>(state.buttons);
      regs.cx = static_cast<std::uint16_t>(state.x);
      regs.dx = static_cast<std::uint16_t>(state.y);
      break;
    case 0x07:  // horizontal limits: CX minimum, DX maximum
      set_limits(state.limits.min_x, state.limits.max_x, regs.cx, regs.dx);
      break;
    case 0x08:  // vertical limits: CX minimum, DX maximum
      set_limits(state.limits.min_y, state.limits.max_y, regs.cx, regs.dx);
      break;
    default:  // other functions are not part of this machine
      break;
  }
}

void move_mouse(int x_units, int y_units) {
  state.x = x_units;
  state.y = y_units;
  clamp_pointer();
  if (state.saved.valid) redraw_cursor();
}

void set_mouse_buttons(int buttons) { state.buttons = buttons & 0x07; }

void set_mouse_installed(bool installed) { state.installed = installed; }

int mouse_x_units() { return state.x; }
int mouse_y_units() { return state.y; }
int mouse_buttons() { return state.buttons; }
int mouse_cursor_flag() { return state.cursor_flag; }
MouseLimits mouse_limits() { return state.limits; }
bool mouse_cursor_drawn() { return state.saved.valid; }
int mouse_function_calls(int function) {
  return function >= 0 && function < FUNCTION_COUNT ? state.calls[function] : 0;
}
const CursorShape& cursor_shape() { return ARROW_SHAPE; }

void reset_mouse_hardware() { state = DriverState{}; }

void mouse_driver_before_mode_set() { restore_background(); }

void mouse_driver_after_mode_set() {
  state.saved.valid = false;
  state.cursor_flag = -1;
}

void screen_without_cursor(std::uint8_t* out) {
  std::memcpy(out, frame_buffer(), FRAME_BUFFER_BYTES);
  const SavedBackground& saved = state.saved;
  if (!saved.valid) return;
  for (int row = 0; row < saved.height; ++row) {
    copy_row(out + (saved.top + row) * SCREEN_WIDTH_PIXELS + saved.left,
             saved.pixels + row * CURSOR_SIZE, saved.width);
  }
}

}  // namespace pc
