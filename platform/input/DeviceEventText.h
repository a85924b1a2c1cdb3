#pragma once
// Device events as input script words (see InputScript.h for the line format):
//
//   device key STATE SCAN FLAGS NAME    a key by the window's name; SCAN the physical scan
//                                       code; FLAGS "-" or letters of r (auto-repeat),
//                                       s (shift), c (ctrl), a (alt)
//   device mouse move X Y DX DY [touch] position and motion in window units
//   device mouse STATE BUTTON X Y [touch]  BUTTON 1 left, 2 middle, 3 right; "touch": made
//                                       up by the system from a touch
//   device touch STATE|move FINGER X Y  position as fractions (0..1) of the window
//   device pad added ID NAME            a game controller connected
//   device pad removed ID
//   device pad STATE ID CONTROL         a controller button by its standard name
//   device pad axis ID CONTROL VALUE
//   device focus lost                   the window lost the keyboard and pointer
//   click X Y | click PATH              a press and release at a point or a widget's centre
//   hover X Y | hover PATH              the pointer moves there
//   focus PATH                          the widget takes the keyboard focus
//   screen W H                          the window size of the device events after it
#include "platform/input/DeviceEvent.h"

#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// The words after the trigger for a device event; empty for events nothing routes
/// (the window's own: quit, resize, text, wheel), which are not recorded.
std::string formatDeviceEvent(const DeviceEvent& e);
/// Parses the words of a device action (`words[at]` is its keyword: device, click, hover or
/// focus) into `out`; returns what was wrong, or "".
std::string parseDeviceEvent(const std::vector<std::string_view>& words, std::size_t at, DeviceEvent& out);
/// Whether a script keyword starts a device action.
bool isDeviceKeyword(std::string_view word);
/// A script word as an error message quotes it: in double quotes, cut to its first 40
/// bytes (never inside a character) and "..." when longer, so that a huge token cannot
/// flood the terminal or the log.
std::string quoteScriptWord(std::string_view word);

} // namespace tf
