/*
 * vornix/plugin.h: the interface a Vornix plug-in is built against.
 *
 * A plug-in is a shared object named "*.plgn" in the program's plug-in folder
 * (share/vornix/plugins) or in the user's ($XDG_DATA_HOME/vornix/plugins). It adds one command
 * to the Plug-ins menu and exports these five functions with C linkage:
 *
 *   const char* GetPluginTitle(void);            the menu text (read once, then cached)
 *   int32_t     getMagicNumber(void);            VRX_PLUGIN_INTERFACE_LEVEL it was built with
 *   int32_t     getPluginInfo(void);             low byte: the VRX_PLUGIN_NEEDS_* flags
 *   void        PluginParameters(int32_t index, const char* value);
 *                                                1: language file name ("" = English),
 *                                                2: the settings file path
 *   int32_t     StartPlugin(const VrxPluginHost* host);
 *                                                does the work; low byte non-zero = done
 *
 * While StartPlugin runs (on the program's user-interface thread) the plug-in reads the chosen
 * files and reports results through host->FileService with the VRX_SERVICE_* sub-codes. The
 * records and strings the service hands out stay valid until the next call of the service.
 * Layouts are fixed: plain 32-bit fields and pointers, no padding surprises between versions.
 */
#ifndef VORNIX_PLUGIN_H
#define VORNIX_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The program accepts a plug-in whose level is at most its own. */
#define VRX_PLUGIN_INTERFACE_LEVEL 38

/* Requirement flags (low byte of getPluginInfo). */
#define VRX_PLUGIN_NEEDS_NOTHING 0x01 /* runs with nothing chosen; no checks */
#define VRX_PLUGIN_NEEDS_FILES 0x02   /* refused when only folders are chosen */
#define VRX_PLUGIN_NEEDS_FOLDERS 0x04 /* refused when only files are chosen */

/* Sub-codes of FileService. */
#define VRX_SERVICE_NEXT_FILE 1     /* result: const TChosenFile*, or 0 when no file is left */
#define VRX_SERVICE_REPORT_RESULT 2 /* argument: const TFileResult* for the file last returned */
#define VRX_SERVICE_COUNTS 3        /* result: const int32_t[4]: chosen entries, chosen files, 0, 0 */
#define VRX_SERVICE_RESTART 4       /* start again at the first chosen file */
#define VRX_SERVICE_SETTINGS_PATH 5 /* result: const char*, the settings file path */

/* Attribute bits of TChosenFile and TFileResult. */
#define VRX_ATTR_READONLY 0x01
#define VRX_ATTR_HIDDEN 0x02
#define VRX_ATTR_SYSTEM 0x04
#define VRX_ATTR_DIRECTORY 0x10
#define VRX_ATTR_ARCHIVE 0x20

/* Flags of TFileResult. */
#define VRX_RESULT_NEW_NAME 0x01
#define VRX_RESULT_UNCHOOSE 0x02
#define VRX_RESULT_NEW_ATTRIBUTES 0x04
#define VRX_RESULT_NEW_TIME 0x08
#define VRX_RESULT_NEW_SIZE 0x10
#define VRX_RESULT_REMOVE 0x20
#define VRX_STATUS_SUCCESSFUL 0x40
#define VRX_STATUS_FAILED 0x80
#define VRX_STATUS_UNCHANGED 0xC0

typedef struct TChosenFile {
    const char* name;       /* bare name, UTF-8 */
    const char* folder;     /* the folder, no trailing "/" except for "/" itself */
    uint32_t attributes;    /* VRX_ATTR_* */
    int32_t containedFiles; /* files inside a chosen folder, when counted */
} TChosenFile;

typedef struct TFileResult {
    uint32_t flags;         /* VRX_RESULT_* and one VRX_STATUS_* */
    const char* newName;    /* with VRX_RESULT_NEW_NAME: the new bare name */
    uint32_t newAttributes; /* with VRX_RESULT_NEW_ATTRIBUTES */
    uint32_t reserved;
    uint32_t newSizeLow, newSizeHigh; /* with VRX_RESULT_NEW_SIZE */
    uint32_t newTimeLow, newTimeHigh; /* with VRX_RESULT_NEW_TIME: 100 ns units since 1601, UTC */
} TFileResult;

typedef struct VrxPluginHost {
    uint32_t size;  /* sizeof(VrxPluginHost) as the program knows it */
    int32_t level;  /* the program's VRX_PLUGIN_INTERFACE_LEVEL */
    void* context;  /* pass back unchanged */
    const void* (*FileService)(void* context, int32_t subCode, const void* argument);
} VrxPluginHost;

/* Put in front of each of the five exports. */
#if defined(__GNUC__)
#define VRX_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define VRX_PLUGIN_EXPORT
#endif

/* The exports, for plug-ins to define and the program to look up. */
typedef const char* (*VrxGetPluginTitle)(void);
typedef int32_t (*VrxGetMagicNumber)(void);
typedef int32_t (*VrxGetPluginInfo)(void);
typedef void (*VrxPluginParameters)(int32_t index, const char* value);
typedef int32_t (*VrxStartPlugin)(const VrxPluginHost* host);

#ifdef __cplusplus
}
#endif

#endif /* VORNIX_PLUGIN_H */
