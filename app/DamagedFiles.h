#pragma once
// Delivered files that are there but lack what the program reads from them (a truncated file,
// binary junk, a missing section or key): what each lacks, for standard error and the one box
// that names them all.
#include <string>
#include <vector>

namespace vexa {

struct DamagedFile {
  std::string path;
  std::vector<int> messages; // the shown messages it lacks, in order
  bool english = false;      // System.ini: built-in texts replace its own
  // The other entries it lacks, by name: "Eng_Title", "[Measure] ToolsMenu", "the [Measure]
  // section".
  std::vector<std::string> entries = {};
};

// What the file lacks, for a person: "the texts 3-6, 19, 21-28", "the text 20 and Eng_Title".
std::string DescribeGaps(const DamagedFile& file);
// The line on standard error for one damaged file (without the line end).
std::string DamagedFileLine(const DamagedFile& file);
// The text of the one box that names every damaged file.
std::string DamagedFilesBoxText(const std::vector<DamagedFile>& files);

} // namespace vexa
