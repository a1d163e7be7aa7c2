// Message lines reported from below the interface.
//
// The on-screen message list belongs to the interface toolkit: it draws its
// lines, and it knows chat and the players who send it. The floors below it
// (the foundation, graphics) report their failures here instead, and the
// interface plugs its message list in at start-up. Until it is plugged in
// (and in the tools, which have no interface) a report goes nowhere.
#pragma once
#include <cstdint>

// The bytes of one message line with its terminator: a longer report is cut.
constexpr int MESSAGE_TEXT_SIZE = 128;

// How a reported line is shown.
enum ReportTone : int32_t {
  REPORT_ERROR = 0,    // an error in light red, with the error sound
  REPORT_FAILURE = 1,  // a failure in light red, without a sound
  REPORT_NOTICE = 2,   // a notice in pale orange, without a sound
};

// The receiver of reported lines; null until the interface plugs in.
extern void (*ReportSink)(const char* text, ReportTone tone);

// Hands the text to the sink; nothing without one.
void Report(const char* text, ReportTone tone);
// Reports "first second" (a null part counts as empty).
void ReportPair(const char* first, const char* second, ReportTone tone);
