/*
 * Fills in questions and a notice by hand and checks the captions, messages and button texts made
 * from them. The structures carry only text ids and arguments; the words come from the translator,
 * so its default texts are loaded first.
 */
#include "fileops/QuestionTexts.h"

#include "core/Translator.h"

#include <gtest/gtest.h>

namespace vrx::fileops {
namespace {

TClassTranslator englishTexts()
{
    TClassTranslator texts;
    texts.LoadDefaultTexts();
    return texts;
}

TEST(QuestionTexts, ArgumentsGoIntoTheirTexts)
{
    const TClassTranslator texts = englishTexts();
    Question overwrite;
    overwrite.type = QuestionType::Overwrite;
    overwrite.captionId = text::kOverwriteCaption;
    overwrite.messageId = text::kOverwriteQuestion;
    overwrite.firstPath = "/t/a.txt";
    overwrite.firstFile = {1234567, 0};
    overwrite.secondPath = "/s/a.txt";
    overwrite.secondFile = {12, 0};
    const std::string message = questionMessage(overwrite, texts);
    // Compares up to the first "bytes" only, with the size grouped in threes; what follows the
    // size is left out of this check.
    EXPECT_EQ(message.substr(0, message.find("bytes")), " Overwrite: /t/a.txt\r\n   1 234 567 ");
    EXPECT_NE(message.find("\r\n\r\n with file: /s/a.txt ?\r\n   12 bytes, "), std::string::npos);
    EXPECT_EQ(questionCaption(overwrite, texts), "Overwrite confirmation");

    Question trash;
    trash.type = QuestionType::StepError;
    trash.step = kStepMoveToTrash;
    trash.captionId = text::kErrorFileDelete;
    trash.messageId = text::kStepErrorQuestion;
    trash.reasonId = text::kCannotDelete;
    trash.firstPath = "/x";
    trash.systemText = "Permission denied";
    EXPECT_EQ(questionCaption(trash, texts), "Error file delete 3");
    EXPECT_EQ(questionMessage(trash, texts), "An error with file /x\r\nCan't delete file!\r\nWhich action you prefer?");
    // Without a reason id the system's text has to appear. With the id set, the exact match above
    // proves that "Permission denied" was left out.
    trash.reasonId = 0;
    EXPECT_NE(questionMessage(trash, texts).find("Permission denied"), std::string::npos);

    const std::vector<Answer> buttons = offeredAnswers(QuestionType::StepError);
    std::vector<std::string> captions;
    for (const Answer a : buttons) captions.push_back(answerCaption(a, QuestionType::StepError, texts));
    // Comparing whole vectors checks the order of the buttons as well as their captions.
    EXPECT_EQ(captions, (std::vector<std::string>{"&Retry", "&Skip", "&Abort"}));
    EXPECT_EQ(answerCaption(Answer::YesAllOlder, QuestionType::Overwrite, texts), "Yes all o&lder");

    Notice notice;
    notice.textId = text::kFolderNotDeleted;
    notice.argument = "/d";
    EXPECT_EQ(noticeMessage(notice, texts), "Directory /d not deleted!");
}

}  // namespace
}  // namespace vrx::fileops
