/*
 * A plug-in for the tests, built in several variants (see CMakeLists.txt). It writes what it
 * received into "<settings path>.log" and reports TEST_STATUS for every chosen file.
 */
#include "vornix/plugin.h"

#include <stdio.h>
#include <string.h>

#ifndef TEST_TITLE
#define TEST_TITLE "Test plug-in"
#endif
#ifndef TEST_LEVEL
#define TEST_LEVEL VRX_PLUGIN_INTERFACE_LEVEL
#endif
#ifndef TEST_FLAGS
#define TEST_FLAGS 0
#endif
#ifndef TEST_RESULT
#define TEST_RESULT 1
#endif
#ifndef TEST_STATUS
#define TEST_STATUS VRX_STATUS_SUCCESSFUL
#endif

/* Filled by PluginParameters and read by StartPlugin, so the parameters must arrive first; the
   log's path is built from settings. */
static char language[256];
static char settings[1024];

VRX_PLUGIN_EXPORT const char* GetPluginTitle(void) { return TEST_TITLE; }
VRX_PLUGIN_EXPORT int32_t getMagicNumber(void) { return TEST_LEVEL; }
/* The value is nonzero even when TEST_FLAGS is 0, so a host has to test single flag bits instead
   of the whole number. */
VRX_PLUGIN_EXPORT int32_t getPluginInfo(void) { return 0x7700 | TEST_FLAGS; }

VRX_PLUGIN_EXPORT void PluginParameters(int32_t index, const char* value)
{
    char* target = index == 1 ? language : index == 2 ? settings : NULL;
    /* The sizes are taken from the arrays because target is just a pointer. A longer value is cut
       and still terminated; other indexes are ignored. */
    if (target != NULL && value != NULL) snprintf(target, index == 1 ? sizeof language : sizeof settings, "%s", value);
}

#ifndef TEST_NO_START
VRX_PLUGIN_EXPORT int32_t StartPlugin(const VrxPluginHost* host)
{
    /* Room for the longest settings path, 1023 characters, plus ".log" and the terminator. */
    char logPath[1100];
    snprintf(logPath, sizeof logPath, "%s.log", settings);
    FILE* log = fopen(logPath, "w");
    if (log == NULL) return 0;
    fprintf(log, "language=%s\n", language);
    fprintf(log, "settings=%s\n", (const char*)host->FileService(host->context, VRX_SERVICE_SETTINGS_PATH, NULL));
    const int32_t* counts = (const int32_t*)host->FileService(host->context, VRX_SERVICE_COUNTS, NULL);
    fprintf(log, "counts=%d,%d\n", counts[0], counts[1]);
    const TChosenFile* file;
    int seen = 0;
    while ((file = (const TChosenFile*)host->FileService(host->context, VRX_SERVICE_NEXT_FILE, NULL)) != NULL) {
        fprintf(log, "file=%s|%s|%u\n", file->folder, file->name, file->attributes);
        ++seen;
    }
    /* The first loop ran until the service returned null. Without the restart the second loop
       would find nothing and no result would be reported. */
    host->FileService(host->context, VRX_SERVICE_RESTART, NULL);
    int again = 0;
    while ((file = (const TChosenFile*)host->FileService(host->context, VRX_SERVICE_NEXT_FILE, NULL)) != NULL) {
        TFileResult result;
        /* Clears newName and the sizes and times, so that the status in flags is the whole report. */
        memset(&result, 0, sizeof result);
        result.flags = TEST_STATUS;
        host->FileService(host->context, VRX_SERVICE_REPORT_RESULT, &result);
        ++again;
    }
    fprintf(log, "seen=%d again=%d\n", seen, again);
    fclose(log);
    return TEST_RESULT ? 0x101 : 0x100;   /* only the low byte counts */
}
#endif
