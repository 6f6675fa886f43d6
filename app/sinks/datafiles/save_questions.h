#pragma once
// Yes/No questions of the save routines, shown through an installable presenter so that tests
// and console runs never wait. An answer may be remembered in the INI section "Answers" under a
// key; a remembered answer is returned without asking.

#include <QString>

#include <functional>

// Answers true for Yes; remember tells whether the user asked to keep the answer.
using TSaveQuestionPresenter = std::function<bool(const QString& text, bool& remember)>;
// Returns the presenter replaced; none shows a message box.
TSaveQuestionPresenter SetSaveQuestionPresenter(TSaveQuestionPresenter presenter);
// rememberKey empty: never remembered.
bool AskSaveQuestion(const QString& text, const QString& rememberKey = QString());
