// The Wayland run's input: a virtual pointer the compositor treats as a real one (the
// program sees ordinary wl_pointer events), and activation tokens as a launcher would get
// them for a program it starts.
//
//   wlinput token                 prints a fresh activation token and ends
//   wlinput pointer W H < cmds    reads commands, one a line, until "quit" or the end:
//     move X Y      the pointer to X,Y of a W x H output (absolute)
//     down | up     the left button
//     wait MS       a pause
//   Each command is answered with "ok" on standard output once the compositor has it.
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

// These globals are filled by OnGlobal during main's first roundtrip. Each stays NULL when the
// compositor does not offer that interface.
static struct wl_seat* g_pSeat;
static struct zwlr_virtual_pointer_manager_v1* g_pPointerManager;
static struct xdg_activation_v1* g_pActivation;
static char g_szToken[512];
// Set only by OnTokenDone; RunToken dispatches events until it becomes nonzero.
static int g_bTokenDone;

static void OnGlobal(void* pData, struct wl_registry* pRegistry, uint32_t nName,
                     const char* pszInterface, uint32_t nVersion) {
    (void)pData;
    (void)nVersion;
    // Only the first seat is bound; later seats are ignored.
    if (strcmp(pszInterface, wl_seat_interface.name) == 0 && !g_pSeat)
        g_pSeat = wl_registry_bind(pRegistry, nName, &wl_seat_interface, 1);
    else if (strcmp(pszInterface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g_pPointerManager =
            wl_registry_bind(pRegistry, nName, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(pszInterface, xdg_activation_v1_interface.name) == 0)
        g_pActivation = wl_registry_bind(pRegistry, nName, &xdg_activation_v1_interface, 1);
}

// Nothing is done when a global is removed, and pointers already bound are kept.
static void OnGlobalRemove(void* pData, struct wl_registry* pRegistry, uint32_t nName) {
    (void)pData;
    (void)pRegistry;
    (void)nName;
}

static const struct wl_registry_listener g_registryListener = {OnGlobal, OnGlobalRemove};

static void OnTokenDone(void* pData, struct xdg_activation_token_v1* pToken, const char* psz) {
    (void)pData;
    (void)pToken;
    // A token longer than 511 characters is cut to fit the buffer, always with its terminating
    // NUL.
    snprintf(g_szToken, sizeof g_szToken, "%s", psz);
    g_bTokenDone = 1;
}

static const struct xdg_activation_token_v1_listener g_tokenListener = {OnTokenDone};

static uint32_t NowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Only the low 32 bits are kept, matching the 32-bit millisecond timestamps of the pointer
    // protocol. Only their order and spacing matter.
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

static int RunToken(struct wl_display* pDisplay) {
    if (!g_pActivation) {
        fprintf(stderr, "wlinput: the compositor offers no xdg_activation_v1\n");
        return 1;
    }
    // The token is requested, labelled with an app id and committed. The compositor answers
    // asynchronously through the done event.
    struct xdg_activation_token_v1* pToken = xdg_activation_v1_get_activation_token(g_pActivation);
    xdg_activation_token_v1_add_listener(pToken, &g_tokenListener, NULL);
    xdg_activation_token_v1_set_app_id(pToken, "wlinput");
    xdg_activation_token_v1_commit(pToken);
    // Ends with status 1 and prints nothing if the connection fails before the token arrives.
    while (!g_bTokenDone)
        if (wl_display_dispatch(pDisplay) < 0)
            return 1;
    printf("%s\n", g_szToken);
    return 0;
}

static int RunPointer(struct wl_display* pDisplay, uint32_t nWidth, uint32_t nHeight) {
    if (!g_pPointerManager) {
        fprintf(stderr, "wlinput: the compositor offers no virtual pointer\n");
        return 1;
    }
    // A NULL g_pSeat, when no seat was offered, is passed on unchanged.
    struct zwlr_virtual_pointer_v1* pPointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_pPointerManager, g_pSeat);
    // The roundtrip makes sure the compositor has created the pointer before "ready" tells the
    // caller to send commands.
    wl_display_roundtrip(pDisplay);
    printf("ready\n");
    fflush(stdout);
    char szLine[128];
    // A line longer than 127 characters is read in pieces, and each piece is parsed as its own
    // command.
    while (fgets(szLine, sizeof szLine, stdin)) {
        unsigned nX, nY, nMs;
        if (sscanf(szLine, "move %u %u", &nX, &nY) == 2) {
            zwlr_virtual_pointer_v1_motion_absolute(pPointer, NowMs(), nX, nY, nWidth, nHeight);
            zwlr_virtual_pointer_v1_frame(pPointer);
        } else if (strncmp(szLine, "down", 4) == 0 || strncmp(szLine, "up", 2) == 0) {
            const uint32_t nState = szLine[0] == 'd' ? WL_POINTER_BUTTON_STATE_PRESSED
                                                     : WL_POINTER_BUTTON_STATE_RELEASED;
            zwlr_virtual_pointer_v1_button(pPointer, NowMs(), BTN_LEFT, nState);
            zwlr_virtual_pointer_v1_frame(pPointer);
        } else if (sscanf(szLine, "wait %u", &nMs) == 1) {
            // Example: "wait 1500" sleeps 1 s and 500000000 ns. It also gets a roundtrip and an
            // "ok" like the pointer commands.
            struct timespec ts = {nMs / 1000, (long)(nMs % 1000) * 1000000L};
            nanosleep(&ts, NULL);
        } else if (strncmp(szLine, "quit", 4) == 0) {
            break;
        } else {
            fprintf(stderr, "wlinput: unknown command: %s", szLine);
            // An unknown line gets no "ok", so a caller waiting for one line per command must not
            // send it.
            continue;
        }
        // The roundtrip returns only once the compositor has processed the request, which is what
        // "ok" promises.
        if (wl_display_roundtrip(pDisplay) < 0)
            return 1;
        printf("ok\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pPointer);
    // Flushes the destroy request before main disconnects.
    wl_display_roundtrip(pDisplay);
    return 0;
}

int main(int argc, char** argv) {
    // Only the pointer mode needs WIDTH and HEIGHT. Extra arguments are ignored.
    if (argc < 2 || (strcmp(argv[1], "pointer") == 0 && argc < 4)) {
        fprintf(stderr, "usage: wlinput token | wlinput pointer WIDTH HEIGHT\n");
        return 2;
    }
    struct wl_display* pDisplay = wl_display_connect(NULL);
    if (!pDisplay) {
        fprintf(stderr, "wlinput: no Wayland display\n");
        return 1;
    }
    struct wl_registry* pRegistry = wl_display_get_registry(pDisplay);
    wl_registry_add_listener(pRegistry, &g_registryListener, NULL);
    // The roundtrip delivers all globals first, so RunToken and RunPointer can test their NULL
    // pointers.
    wl_display_roundtrip(pDisplay);
    int nStatus;
    if (strcmp(argv[1], "token") == 0)
        nStatus = RunToken(pDisplay);
    else if (strcmp(argv[1], "pointer") == 0)
        nStatus = RunPointer(pDisplay, (uint32_t)atoi(argv[2]), (uint32_t)atoi(argv[3]));
    else {
        fprintf(stderr, "wlinput: unknown mode %s\n", argv[1]);
        nStatus = 2;
    }
    wl_display_disconnect(pDisplay);
    return nStatus;
}
