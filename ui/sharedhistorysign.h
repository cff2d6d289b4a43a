#pragma once

#include <QString>

class TForm1;

// The one quiet sign that the shared history is out of reach: the label beside the address box
// turns red and struck through, its hint and its description for screen readers say why and that
// addresses are kept on this computer. Nothing moves: the label keeps its place and its text.
void showSharedHistoryOutOfReach(TForm1 &form, const QString &why);
void clearSharedHistorySign(TForm1 &form);
bool sharedHistorySignShown(const TForm1 &form);
