#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kCloudFirestoreChannel = "brindlecourt/cloud_firestore";
// The channel on which the plug-in delivers live snapshots to the module.
inline constexpr const char *kCloudFirestoreSnapshotChannel =
    "brindlecourt/cloud_firestore/snapshots";

// The cloud project's document store. Every call names its app ("[DEFAULT]" if absent), which
// must have been initialised through the core plug-in (else "no-app"); the database is
// "(default)" unless configured. Requests carry the app's signed-in cloud user's ID token, asked
// of the auth plug-in ("brindlecourt/firebase_auth" getIdToken) on the same messenger; without a
// signed-in user they go without one.
//
//   configure {app, endpoint?, cacheDirectory?, database?, listenRefreshMs?} -> null
//       Before the app's first other call (afterwards "failed-precondition"). The cache folder
//       defaults to "cloud_firestore/<app>/<database>" under the application's data folder.
//   get {app, path, source?: "default" | "server" | "cache"} -> {path, exists, data, fromCache}
//       "default": the server, and the on-disk cache when the server cannot be reached. With
//       neither: "unavailable".
//   set {app, path, data, serverTimestampFields?: [field], merge?: bool} -> null
//       Replaces the whole document (with merge: writes only the fields given, keeping the
//       others); each named field becomes the server's time of the write.
//   delete {app, path} -> null          (a missing document is no error)
//   list {app, collection} -> {documents: [{path, exists, data}]}   (the store's own order)
//   query {app, collection, orderBy, descending?} -> {documents}      (ordered by one field)
//   create {app, collection, data, serverTimestampFields?} -> {path}
//       Under a new id of 20 letters and digits; the write requires that no such document
//       exists. Lists, queries and creates need the server (offline: "unavailable").
//
// Snapshots of one document or of a collection:
//   listen {app, path} -> {listenerId}
//   listen {app, query: {collection, orderBy?, descending?}} -> {listenerId}
//   unlisten {listenerId} -> null
//   The plug-in then calls "snapshot" {listenerId, documents: [{path, exists, data}], fromCache,
//   query?: true} or "error" {listenerId, code, message} on kCloudFirestoreSnapshotChannel. The
//   store's REST interface has no push, so a snapshot is what a read gives (a document: the
//   server, else the cache; a query: the server): once after the listen, again after every set,
//   create or delete through this plug-in of the document or of a document directly in the
//   listened collection, and every listenRefreshMs (60 s) while listened.
//
// Values: null, bool, integers, doubles, strings, date-times (UTC), bytes, lists and maps.
// Failures are PlatformException with the store's code ("unavailable", "permission-denied",
// "invalid-argument", "unauthenticated", …).
VIEWHOST_EXPORT void CloudFirestorePluginCApiRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
