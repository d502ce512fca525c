#pragma once
// The texts of a question or message in the interface language: what a dialog or the command
// line shows. Paths are used as given, so a dialog shortens them first (ShortenPathToWidth)
// and then asks for the texts.

#include "core/Translator.h"
#include "fileops/OperationHost.h"

#include <string>
#include <string_view>
#include <vector>

namespace vrx::fileops {

// "   " + size + " bytes, " + last-write time, as the overwrite question shows a file.
std::string describeFile(const FileDescription& file, const TClassTranslator& texts);

// The dialog caption: the step error's "Error file copy " / "Error file delete " + step, else
// the caption text; empty means the program's own caption.
std::string questionCaption(const Question& question, const TClassTranslator& texts);
// The message with its arguments put in ("\r\n" kept as the texts have it).
std::string questionMessage(const Question& question, const TClassTranslator& texts);
// A button's caption ("&Yes", and "&Retry"/"&Skip"/"&Abort" for a step error).
std::string answerCaption(Answer answer, QuestionType type, const TClassTranslator& texts);

std::string noticeMessage(const Notice& notice, const TClassTranslator& texts);

// Each "%s" or "%d" of a text replaced by the next argument, in order.
std::string fillArguments(std::string_view text, const std::vector<std::string>& arguments);

}  // namespace vrx::fileops
