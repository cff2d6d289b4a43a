#pragma once

class QWebEngineDownloadRequest;

// A download asked for by a page: saved where the user chooses (a save dialog starting in the
// user's download folder, with the name the server gives), its progress shown in a window of its
// own (see DownloadWindow). Cancelling the dialog cancels the download.
//
// A page must not hold the program with downloads: the dialog holds no window (the program's
// windows go on taking input, and close), only one is open at a time and any download asked for
// meanwhile is refused, and from a page's second download on the user may forbid it more. A
// download the engine asks for again as it resumes one is not asked about again.
void saveDownload(QWebEngineDownloadRequest *download);
