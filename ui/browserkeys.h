#pragma once

class TForm1;

// The keys every browser has, acting on the pane shown: Ctrl+plus, Ctrl+minus and Ctrl+0 zoom;
// F5 and Ctrl+R reload; Alt+Left and Alt+Right go back and forward in the pane's own history;
// Ctrl+F finds text on the page; Escape stops a page that is loading.
void bindBrowserKeys(TForm1 &form);
