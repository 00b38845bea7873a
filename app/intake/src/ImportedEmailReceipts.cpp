/*
 * Provides the list of imported email receipts as a stream that emits a single empty list.
 */
#include "intake/ImportedEmailReceipts.h"

namespace intake {

const state::StreamProvider<QList<ImportedEmailReceipt>> importedEmailReceiptsProvider(
    [](state::Ref, state::StreamSink<QList<ImportedEmailReceipt>> sink) {
        sink.add(QList<ImportedEmailReceipt>());
    },
    QStringLiteral("importedEmailReceipts"));

} // namespace intake
