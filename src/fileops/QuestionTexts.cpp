/*
 * Turns questions, answer buttons and notices into text in the interface language. Texts are
 * fetched by number from the translator, and fillArguments then puts paths, file details and
 * reasons into their placeholders. Arguments are matched by position alone, so the order in
 * questionMessage must agree with the placeholders in the text.
 */
#include "fileops/QuestionTexts.h"

#include "core/DisplayTexts.h"
#include "core/FileTimes.h"

namespace vrx::fileops {

// Goes over the text once, so a "%s" inside an inserted path is not filled in again: "%s: %d" with
// "a%s" and "5" gives "a%s: 5". There is no escape: "%%s" gives a "%" followed by the argument.
std::string fillArguments(std::string_view text, const std::vector<std::string>& arguments)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
            // A placeholder without an argument vanishes from the text; surplus arguments are
            // ignored.
            if (next < arguments.size()) out += arguments[next];
            ++next;
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string describeFile(const FileDescription& file, const TClassTranslator& texts)
{
    return "   " + FormatFileSize(file.size) + texts.Text(text::kBytes) + FileTimeToText(file.writeTime);
}

std::string questionCaption(const Question& question, const TClassTranslator& texts)
{
    // The number follows the text directly, so the text itself must end with the separating space.
    if (question.type == QuestionType::StepError) return texts.Text(question.captionId) + std::to_string(question.step);
    return question.captionId != 0 ? texts.Text(question.captionId) : std::string();
}

std::string questionMessage(const Question& question, const TClassTranslator& texts)
{
    const std::string message = texts.Text(question.messageId);
    switch (question.type) {
    case QuestionType::Overwrite:
        return fillArguments(message, {question.firstPath, describeFile(question.firstFile, texts),
                                       question.secondPath, describeFile(question.secondFile, texts)});
    case QuestionType::StepError:
        // A reason of the program's own takes the place of the system's error text.
        return fillArguments(message, {question.firstPath, question.reasonId != 0 ? texts.Text(question.reasonId)
                                                                                  : question.systemText});
    case QuestionType::Protected: return fillArguments(message, {question.firstPath, texts.Text(question.reasonId)});
    case QuestionType::CreateFolder: return fillArguments(message, {question.firstPath, question.systemText});
    case QuestionType::NonEmptyFolder: return fillArguments(message, {question.firstPath});
    }
    return message;
}

std::string answerCaption(Answer answer, QuestionType type, const TClassTranslator& texts)
{
    // Must come before the switch: a step error has its own captions for these three answers, and
    // other answers fall through to the common ones.
    if (type == QuestionType::StepError) {
        if (answer == kRetry) return texts.Text(81);
        if (answer == kSkip) return texts.Text(82);
        if (answer == kAbort) return texts.Text(83);
    }
    switch (answer) {
    case Answer::Yes: return texts.Text(73);
    case Answer::YesToAll: return texts.Text(74);
    case Answer::YesAllOlder: return texts.Text(75);
    case Answer::No: return texts.Text(76);
    case Answer::NoToAll: return texts.Text(77);
    case Answer::Cancel: return texts.Text(78);
    case Answer::Autorename: return texts.Text(79);
    case Answer::AutorenameAll: return texts.Text(80);
    }
    return {};
}

std::string noticeMessage(const Notice& notice, const TClassTranslator& texts)
{
    // Text number 0 stands for a message that is already complete and needs no translation.
    if (notice.textId == 0) return notice.systemText;
    return fillArguments(texts.Text(notice.textId), {notice.argument});
}

}  // namespace vrx::fileops
