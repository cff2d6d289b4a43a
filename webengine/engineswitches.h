#pragma once

// Chromium switches the engine starts with, added to any the user gave; before its profile is made.
void setEngineSwitches();
