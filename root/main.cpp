// Tavolen: eye care for the X11 desktop. The application object does
// everything; start reading app/OrvexApp.cpp.
#include "app/ConfigStore.h"
#include "root/OrvexApp.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    COrvexApp app;
    int code = app.Main(argc, argv);
    FlushConfig();
    std::fflush(stdout);
    std::fflush(stderr);
    // Worker threads are detached and never joined; leave without running
    // static destructors under their feet.
    _exit(code);
}
