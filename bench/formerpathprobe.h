#pragma once

#include <QString>

// pathAnswers as it was: a thread started for every look. Kept to measure the looking thread
// against.
bool formerPathAnswers(const QString &path, int waitMs);
