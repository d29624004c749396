// Profile (INI) file writer: one key changed in place, everything else byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

#include "sys/Profile.h"
#include "sys/ProfileFile.h"
#include "sys/ProfileSyntax.h"

namespace vm::sys {
namespace {

bool HasLineBreak(std::string_view text) {
  return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

bool Acceptable(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view trimmedKey = profile::Trim(key);
  if (trimmedKey.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
    return false;
  if (key.find('=') != std::string_view::npos || trimmedKey.front() == ';' ||
      trimmedKey.front() == '[')
    return false;
  return section.find(']') == std::string_view::npos;
}

// The value as written: quoted when the reader would otherwise trim it or drop its quotes.
std::string ValueText(const std::string& value) {
  bool trimmed = profile::Trim(value).size() != value.size();
  bool enclosed = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                  value.back() == value.front();
  return (trimmed || enclosed) ? "\"" + value + "\"" : value;
}

struct Line {
  size_t start;  // offset of the line's first byte
  size_t end;    // offset of its "\r\n" or "\n", or of the end of the file
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    size_t stop = newline == std::string::npos ? text.size() : newline;
    size_t end = (stop > start && text[stop - 1] == '\r') ? stop - 1 : stop;
    lines.push_back({start, end});
    start = newline == std::string::npos ? text.size() : newline + 1;
  }
  return lines;
}

// The new content, or the old one with the change made.
std::string Edited(const std::string& old, const std::string& section, const std::string& key,
                   const std::string& value) {
  std::string_view wantedSection = profile::Trim(section);
  std::string_view wantedKey = profile::Trim(key);
  std::string lineEnd = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<Line> lines = SplitLines(old);
  bool inSection = false;
  bool inFirstSection = false;
  bool sectionSeen = false;
  size_t insertAt = 0;  // the end of the last key (or the header) of the first matching section
  for (const Line& line : lines) {
    std::string_view text(old.data() + line.start, line.end - line.start);
    profile::ProfileLine parsed = profile::ClassifyLine(text);
    if (parsed.kind == profile::ProfileLine::kSection) {
      inSection = profile::EqualsFolded(parsed.name, wantedSection);
      inFirstSection = inSection && !sectionSeen;
      if (inFirstSection) {
        sectionSeen = true;
        insertAt = line.end;
      }
      continue;
    }
    if (!inSection || parsed.kind != profile::ProfileLine::kKey) continue;
    if (profile::EqualsFolded(parsed.name, wantedKey)) {
      size_t equals = old.find('=', line.start);
      return old.substr(0, equals + 1) + ValueText(value) + old.substr(line.end);
    }
    if (inFirstSection) insertAt = line.end;
  }
  std::string entry = std::string(wantedKey) + "=" + ValueText(value);
  if (sectionSeen) {
    // insertAt is the end of a line's text: the new line goes after that line's break, or after
    // a last line that has none.
    size_t lineBreak = old.find('\n', insertAt);
    if (lineBreak == std::string::npos) return old + lineEnd + entry + lineEnd;
    return old.substr(0, lineBreak + 1) + entry + lineEnd + old.substr(lineBreak + 1);
  }
  std::string result = old;
  if (!result.empty() && result.back() != '\n') result += lineEnd;
  return result + "[" + std::string(wantedSection) + "]" + lineEnd + entry + lineEnd;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t wrote = write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool SaveAtomically(const std::filesystem::path& path, const std::string& content) {
  std::error_code error;
  std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) return false;
  mode_t mode;
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temporary = path.string() + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = WriteAll(fd, content) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  written = (close(fd) == 0) && written;
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool WriteProfileString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& value) {
  if (file.empty() || !Acceptable(section, key, value)) return false;
  std::string old;
  if (profile::ReadProfileFile(file, old) == profile::FileState::kUnusable) return false;
  return SaveAtomically(file, Edited(old, section, key, value));
}

}  // namespace vm::sys
