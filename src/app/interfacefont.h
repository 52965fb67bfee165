#pragma once

// The interface asks for "Segoe UI" everywhere. Where that family is missing
// (Linux), the stand-in is named here instead of left to the platform's
// matching, whose usual pick (DejaVu Sans) is so much wider that titles sized
// for Segoe UI are cut. Call once the application object exists.
void substituteInterfaceFont();
