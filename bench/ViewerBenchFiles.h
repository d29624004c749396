// What the viewer's benchmarks share: reading a file whole, the median of a run's times and the
// built sample profile pointed at a benchmark's own data folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Median.h"

namespace bench {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The built profile with its data folder replaced and no start file.
inline std::string BenchProfile(const std::string& builtProfile, const std::string& dataPath) {
  std::istringstream in(builtProfile);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("DataPath=", 0) == 0) line = "DataPath=" + dataPath;
    if (line.rfind("StartFile=", 0) == 0) line = "StartFile=";
    out += line + "\n";
  }
  return out;
}

}  // namespace bench
