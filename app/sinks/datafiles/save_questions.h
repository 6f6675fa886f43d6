#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Yes/No questions of the save routines. They go to the dialog presenter, like every other
// message, so that tests and console runs never wait; tests may answer them through a presenter
// of their own instead. An answer may be remembered in the INI section "Answers" under a key; a
// remembered answer is returned without asking.

#include <QString>

#include <functional>

// Answers true for Yes; remember tells whether the user asked to keep the answer.
using TSaveQuestionPresenter = std::function<bool(const QString& text, bool& remember)>;
// Returns the presenter replaced; none asks through the dialog presenter.
TSaveQuestionPresenter SetSaveQuestionPresenter(TSaveQuestionPresenter presenter);
// rememberKey empty: never remembered, and no box offers to remember it.
bool AskSaveQuestion(const QString& text, const QString& rememberKey = QString());
