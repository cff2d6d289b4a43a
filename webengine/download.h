#pragma once

class QWebEngineDownloadRequest;

// A download asked for by a page: saved where the user chooses (a save dialog starting in the
// user's download folder, with the name the server gives), its progress shown in a small window of
// its own, which says at the end whether the file was saved or why not. Cancelling the dialog
// cancels the download.
void saveDownload(QWebEngineDownloadRequest *download);
