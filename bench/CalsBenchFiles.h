// What the benchmarks that show long CALS tables in the engine write before they time: files in
// the temporary folder and the style sheet that makes TABLE a CALS table.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// The file's path in $TMPDIR, else /tmp.
inline std::string TmpPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

// A sheet of that name: P and ENTRY blocks, TABLE a CALS table, TITLE an italic block, THEAD bold.
inline void WriteCalsSheet(const std::string& path, const char* name) {
  std::ofstream out(path);
  out << "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">\n"
         "<STYLESHEET NAME=\"" << name << "\">\n"
         "<STYLE TAG=\"P\"><BREAK-BEFORE><BREAK-AFTER></STYLE>\n"
         "<STYLE TAG=\"TABLE\"><TABLE V=TBL-CALS><BREAK-BEFORE><BREAK-AFTER></STYLE>\n"
         "<STYLE TAG=\"TITLE\"><BREAK-BEFORE><BREAK-AFTER><FONT-SLANT V=Italic></STYLE>\n"
         "<STYLE TAG=\"THEAD\"><FONT-WEIGHT V=Bold></STYLE>\n"
         "<STYLE TAG=\"ENTRY\"><BREAK-BEFORE><BREAK-AFTER></STYLE>\n"
         "</STYLESHEET>\n";
}

}  // namespace bench
