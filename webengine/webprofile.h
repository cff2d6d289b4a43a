#pragma once

class QWebEngineProfile;

// The one web profile of the program: named and kept under the user's data folder, so cookies and
// logins survive a restart as in a browser. Created at the first page and owned by the application.
QWebEngineProfile *sharedWebProfile();
