#pragma once

// Channel names of the native plug-ins, as the module calls them. They match the plug-ins' own
// constants (plugins/<name>/include/<name>/*Plugin.h).
namespace shell::platform::channels {
inline constexpr const char *kAppLinks = "brindlecourt/app_links";
inline constexpr const char *kCloudFirestore = "brindlecourt/cloud_firestore";
inline constexpr const char *kCloudFirestoreSnapshots = "brindlecourt/cloud_firestore/snapshots";
inline constexpr const char *kFilePicker = "brindlecourt/file_picker";
inline constexpr const char *kFirebaseAuth = "brindlecourt/firebase_auth";
inline constexpr const char *kFirebaseCore = "brindlecourt/firebase_core";
inline constexpr const char *kKeychain = "brindlecourt/keychain";
inline constexpr const char *kPdfRaster = "brindlecourt/pdf_raster";
inline constexpr const char *kPrinting = "brindlecourt/printing";
inline constexpr const char *kUrlLauncher = "brindlecourt/url_launcher";
inline constexpr const char *kDiagnostics = "com.brindlecourt.app/diagnostics";
} // namespace shell::platform::channels
