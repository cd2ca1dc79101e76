#include "skin/CUiPrompts.h"

#include "skin/CPlainPrompts.h"

static std::unique_ptr<CUiPrompts>& Installed()
{
    static std::unique_ptr<CUiPrompts> prompts;
    return prompts;
}

CUiPrompts& CUiPrompts::Current()
{
    auto& prompts = Installed();
    if (!prompts)
        prompts = std::make_unique<CPlainPrompts>();
    return *prompts;
}

std::unique_ptr<CUiPrompts> CUiPrompts::Install(std::unique_ptr<CUiPrompts> prompts)
{
    auto previous = std::move(Installed());
    Installed() = std::move(prompts);
    return previous;
}

void CUiPrompts::Error(QWidget* parent, const QString& textKey, const QString& detail,
                       const QString& titleKey)
{
    CPromptMessage message;
    message.style = DLG_OK;
    message.titleKey = titleKey;
    message.textKey = textKey;
    message.detail = detail;
    Current().Message(parent, message);
}
