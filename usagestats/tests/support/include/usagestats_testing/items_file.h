// What the store's files hold, read straight from their bytes (little-endian, as
// docs/file-formats.md gives them) without the store's own code, and one-line descriptions of
// items so that tests compare them field by field with readable failures.
#pragma once

#include <corekit/string.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <usagestats/event.h>
#include <usagestats/measurement.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace usagestats_testing {

struct StoredFiles {
  bool metaExists = false;
  bool metaValid = false;  // 8 bytes, the magic first
  int32_t metaCount = 0;
  bool itemsExists = false;
  int64_t itemsBytes = 0;
  // The whole records at the start of the items file, described; parsing stops at the first
  // record that is not whole or has an unknown tag.
  std::vector<std::string> items;
  // Bytes taken by those records.
  int64_t wholeBytes = 0;
  bool markerExists = false;
};

// The files of the store created over itemsPath.
StoredFiles ReadStoredFiles(const std::filesystem::path& itemsPath);

// "M recType=1 cnu=... bssid=00-11-..." and "E recType=2 ... ssid=..." (UTF-8).
std::string Describe(const zvbehave::Measurement& m);
std::string Describe(const zvbehave::Event& e);
std::string Describe(const zavo::cl::MeasureReq& m);
std::string Describe(const zavo::cl::EventReq& e);
// The report's measurements, then its events.
std::vector<std::string> DescribeReport(zavo::cl::ReqBehavior& report);

// A measurement or event whose every field differs from the reset values and from the other
// seeds'; the event's ssid is not ASCII.
SPtr<zvbehave::Measurement> SampleMeasurement(int seed);
SPtr<zvbehave::Event> SampleEvent(int seed);

zvlang::CZvString FromUtf8(const std::string& text);

}  // namespace usagestats_testing
