#pragma once

// Prepares the standard streams before anything is read or written:
// - POSIX: SIGPIPE is ignored, so a closed pipe on standard output becomes a
//   write error that the program reports, not a silent kill.
// - Windows: standard output and standard error are switched to binary mode,
//   so the header and messages carry the same bytes (LF line ends) as on
//   every other platform. Standard input stays in text mode.
void prepare_standard_streams();
