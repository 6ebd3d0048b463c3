// Display numbers for the Xvfb servers of tests that run side by side.
#pragma once

// No server has display n: no lock file, or one left by a server that no
// longer runs (Xvfb takes those over), and no socket that answers.
bool display_free(int n);

// Takes this machine's test lock on display n, shared by every Xvfb test
// program, and checks that no server has the number. Returns the lock's
// file descriptor, to be closed when the server is gone, or -1.
int claim_display(int n);
