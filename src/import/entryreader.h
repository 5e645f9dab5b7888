#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

#include "import/importmapping.h"
#include "ledger/ledgerstore.h"

// Turns the fields of one CSV record into a ledger record, as the mapping says, or says why
// it cannot. Texts that repeat (days, items, remarks) are shared between the records read.
class EntryReader
{
public:
    explicit EntryReader(const ImportMapping &mapping);

    // The record, or nothing with the reason in words for the user.
    std::optional<LedgerEntry> read(const std::vector<QStringView> &fields, QString *problem);
    // A record of blank fields only, as spreadsheets write for empty rows: no record at all.
    static bool isBlank(const std::vector<QStringView> &fields);

private:
    QString dayText(QStringView field, QString *problem);
    // The text as stored: without the export's formula mark, shared with earlier equal texts.
    QString storedText(QStringView field);

    ImportMapping m_mapping;
    int m_itemLength;
    int m_remarkLength;
    // Records of one day come one after another: the day text is made once for them.
    QString m_lastDayField;
    QString m_lastDayText;
    QSet<QString> m_texts;
};
