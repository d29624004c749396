#include "support/PrintedWords.h"

#include <cctype>
#include <map>
#include <set>

namespace vm::test {

namespace {

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80; }

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && IsWordByte(text[i])) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
      continue;
    }
    if (word.size() >= 3) words.push_back(word);
    word.clear();
  }
  return words;
}

}  // namespace

std::vector<std::string> WordsMissingFromPrint(const std::string& printedText, const std::string& exportedText) {
  std::map<std::string, int> printed;
  for (const std::string& word : Words(printedText)) ++printed[word];
  std::string joined;
  for (char c : printedText)
    if (IsWordByte(c)) joined += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> missing;
  std::set<std::string> told;
  for (const std::string& word : Words(exportedText)) {
    if (int& count = printed[word]; count > 0) {
      --count;
      continue;
    }
    if (joined.find(word) != std::string::npos || !told.insert(word).second) continue;
    missing.push_back(word);
  }
  return missing;
}

}  // namespace vm::test
