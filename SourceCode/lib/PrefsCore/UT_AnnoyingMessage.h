#pragma once
// Messages with a "Don't show this again" box. The user's choice is kept in
// the preference section "AnnoyingMessage" under the message text itself,
// exactly as shown, so that the message stays silent across runs until the
// preferences dialog brings every message back.

#include "UT_String.h"

// True unless the text was silenced.
bool UT_ShouldShowThisAnnoyingMessage(UT_String const& text);
void UT_DontShowThisAnnoyingMessageAgain(UT_String const& text);
// Brings every silenced message back.
void ShowMeAllAnnoyingMessageAgain();

// Shows the information unless silenced; a ticked box silences it, whatever
// button closed the message.
void UT_AnnoyingInfoMessage(UT_String const& text);
// Asks the question unless silenced. True for the first button, and for a
// silenced question; a ticked box silences the question only when the first
// button answered it.
bool UT_AnnoyingQuestionMessage(UT_String const& text, UT_String const& button1, UT_String const& button2);
