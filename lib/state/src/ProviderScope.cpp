#include "state/ProviderScope.h"

#include <QVBoxLayout>

namespace state {

namespace {

// Owns one subscription; destroyed with its parent.
class SubscriptionHolder : public QObject
{
public:
    SubscriptionHolder(QObject *owner, Subscription subscription)
        : QObject(owner), m_subscription(std::move(subscription))
    {
    }

private:
    Subscription m_subscription;
};

void fillWith(QWidget *scope)
{
    auto *layout = new QVBoxLayout(scope);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

} // namespace

ProviderScope::ProviderScope(ContainerOptions options, QWidget *parent)
    : QWidget(parent), m_container(std::make_unique<ProviderContainer>(std::move(options)))
{
    setObjectName(QStringLiteral("providerScope"));
    fillWith(this);
}

ProviderScope::ProviderScope(ContainerOptions options, std::vector<Override> overrides,
                             QWidget *parent)
    : QWidget(parent), m_container(std::make_unique<ProviderContainer>(std::move(options),
                                                                       std::move(overrides)))
{
    setObjectName(QStringLiteral("providerScope"));
    fillWith(this);
}

ProviderScope::ProviderScope(std::vector<Override> overrides, QWidget *parent,
                             ProviderContainer *outer)
    : QWidget(parent)
{
    ProviderContainer *above = outer ? outer : containerOf(parent);
    if (!above)
        throw std::logic_error("a nested provider scope needs a scope above it");
    m_container = std::make_unique<ProviderContainer>(*above, std::move(overrides));
    setObjectName(QStringLiteral("providerScope"));
    fillWith(this);
}

ProviderScope::~ProviderScope()
{
    // Widgets inside may hold subscriptions on this container: they go first.
    const auto children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
}

void ProviderScope::setContent(QWidget *content)
{
    content->setParent(this);
    layout()->addWidget(content);
}

ProviderContainer *ProviderScope::containerOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *scope = qobject_cast<const ProviderScope *>(w))
            return const_cast<ProviderScope *>(scope)->m_container.get();
    }
    return nullptr;
}

void keepWhileAlive(QObject *owner, Subscription subscription)
{
    new SubscriptionHolder(owner, std::move(subscription));
}

} // namespace state
