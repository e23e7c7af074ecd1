/*
 * Swaps the descriptor behind standard error for a temporary file and back, so that writes
 * bypassing stdio are caught too.
 */
#include "stderr_capture.h"

#include <unistd.h>

int stderr_capture_start(stderr_capture& capture) {
    capture.file = std::tmpfile();
    if (capture.file == nullptr) {
        return -1;
    }
    // Text buffered earlier must still reach the old target.
    std::fflush(stderr);
    capture.saved_fd = dup(STDERR_FILENO);
    if (capture.saved_fd < 0 || dup2(fileno(capture.file), STDERR_FILENO) < 0) {
        std::fclose(capture.file);
        capture.file = nullptr;
        return -1;
    }
    return 0;
}

std::string stderr_capture_stop(stderr_capture& capture) {
    std::string text;
    if (capture.file == nullptr) {
        return text;
    }
    // Flushed before the switch back, or buffered text would miss the capture file.
    std::fflush(stderr);
    dup2(capture.saved_fd, STDERR_FILENO);
    close(capture.saved_fd);
    capture.saved_fd = -1;
    std::rewind(capture.file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, capture.file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(capture.file);
    capture.file = nullptr;
    return text;
}
