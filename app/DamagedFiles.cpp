/*
 * Builds the texts that report damaged files. Lists of message numbers are folded into ranges, and
 * each file's gaps are joined into one English list. That list goes into a standard-error line for
 * a single file, or into the one box text that lists every file between a heading and a closing
 * notice.
 */
#include "app/DamagedFiles.h"

#include "texts/BuiltInEnglish.h"

namespace vexa {
namespace {

// "3-6, 19, 21-28": ascending numbers with their runs joined.
std::string NumberRanges(const std::vector<int>& numbers) {
  // An empty list gives an empty string.
  std::string text;
  // i is the start of a run and last is the run's end; example {3,4,5,6,19,21}: i=0 stops at
  // last=3 giving "3-6", then "19", then "21". Equal neighbours do not join: {3,3} gives "3, 3".
  for (size_t i = 0; i < numbers.size();) {
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (last > i) text += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

// The wording depends on whether the file's own texts are replaced by built-in English ones.
std::string Replacement(const DamagedFile& file) {
  return file.english ? "; built-in English texts are shown in their place"
                      : "; English texts are shown in their place";
}

} // namespace

std::string DescribeGaps(const DamagedFile& file) {
  std::vector<std::string> parts;
  // The message ranges come first as one part, singular for exactly one number.
  if (!file.messages.empty())
    parts.push_back((file.messages.size() == 1 ? "the text " : "the texts ") +
                    NumberRanges(file.messages));
  // Named entries follow the messages, in their stored order.
  parts.insert(parts.end(), file.entries.begin(), file.entries.end());
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

std::string DamagedFileLine(const DamagedFile& file) {
  return "vexa: " + file.path + " is damaged: it lacks " + DescribeGaps(file) + Replacement(file);
}

std::string DamagedFilesBoxText(const std::vector<DamagedFile>& files) {
  const bool one = files.size() == 1;
  // The heading is chosen by count, singular only for exactly one file.
  std::string text =
      BuiltInEnglishText(one ? EnglishNotice::DamagedFile : EnglishNotice::DamagedFiles) + "\n";
  // One line per file, each separated from the heading by a blank line for the first.
  for (const DamagedFile& file : files) text += "\n" + file.path + ": lacks " + DescribeGaps(file);
  text += "\n\n" + BuiltInEnglishText(one ? EnglishNotice::MendDamagedFile
                                          : EnglishNotice::MendDamagedFiles);
  return text;
}

} // namespace vexa
