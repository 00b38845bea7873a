#pragma once

// The Receipt Assistant's settings screens, reached from Settings: the switch with what the
// assistant does and its reset, and "Review learned words", where the user removes a word that
// makes the assistant fill an item. The building blocks (the explanation row, the learned-words
// card and its groups) are here too.

#include "home/HomeDestinations.h"

#include <intake/assistant/MerchantDefaults.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <state/AsyncValue.h>
#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace home {

using RemoveRule = std::function<void(const intake::FieldPhraseRule &rule)>;

// An icon (20, the primary colour), a gap of 12 and the text beside it, aligned at the top.
class ExplanationRow : public QWidget
{
    Q_OBJECT
public:
    ExplanationRow(shell::IconShape icon, const QString &text, QWidget *parent = nullptr);
};

// "<value> — because of:" (the value in bold) above one removable chip per phrase.
class LearnedWordGroup : public QWidget
{
    Q_OBJECT
public:
    LearnedWordGroup(const QString &value, const QList<intake::FieldPhraseRule> &rules,
                     RemoveRule remove, QWidget *parent = nullptr);
};

// One merchant: its name and a group per value its rules counted more than once point to, in
// the order the rules first name them. A rule seen once has not been learned yet.
class LearnedWordsCard : public QFrame
{
    Q_OBJECT
public:
    LearnedWordsCard(const intake::MerchantDefaults &record, RemoveRule remove,
                     QWidget *parent = nullptr);
    // The groups as shown: value -> the rules under it.
    static QList<QPair<QString, QList<intake::FieldPhraseRule>>>
    groupsOf(const intake::MerchantDefaults &record);
};

class ReceiptAssistantScreen : public QWidget
{
    Q_OBJECT
public:
    ReceiptAssistantScreen(HomeContext context, PageClose close, QWidget *parent = nullptr);

    // The reset: asks, then empties what was learned of every merchant (item categories stay).
    QCoro::Task<void> resetReceiptAssistant();

private:
    HomeContext m_context;
};

class LearnedWordsScreen : public QWidget
{
    Q_OBJECT
public:
    LearnedWordsScreen(state::ProviderContainer &container, PageClose close,
                       QWidget *parent = nullptr);

    const state::AsyncValue<QList<intake::MerchantDefaults>> &list() const { return m_list; }
    // Loads (again): the merchants with a rule counted more than once, by name.
    QCoro::Task<void> reload();
    // Asks, removes the rule from the merchant's row and reloads.
    QCoro::Task<void> removeWord(intake::MerchantDefaults record, intake::FieldPhraseRule rule);

private:
    void display(state::AsyncValue<QList<intake::MerchantDefaults>> list);

    state::ProviderContainer &m_container;
    state::AsyncValue<QList<intake::MerchantDefaults>> m_list =
        state::AsyncValue<QList<intake::MerchantDefaults>>::loading();
    quint64 m_loads = 0;
    QVBoxLayout *m_body;
};

QWidget *buildReceiptAssistantPage(const HomeContext &context, PageClose close);

// The two questions: before the reset, and before a learned word is removed.
shell::ConfirmOptions resetAssistantQuestion();
shell::ConfirmOptions removeLearnedWordQuestion(const QString &merchant,
                                                const intake::FieldPhraseRule &rule);

} // namespace home
