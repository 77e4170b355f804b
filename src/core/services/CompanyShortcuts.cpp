#include "services/CompanyShortcuts.h"

#include "base/Preference.h"

QString RenameCompanyShortcut(int index, const QString &name)
{
    if (index < 0 || index >= CompanyList.size())
        return {};
    // The stored list skips entries without a name: an empty name would lose the shortcut at the next start.
    if (name.trimmed().isEmpty())
        return QStringLiteral("바로가기 이름을 입력하십시오.");
    for (int i = 0; i < CompanyList.size(); ++i) {
        if (i != index && CompanyList[i].Name == name) {
            return CompanyList[i].Name + QStringLiteral("의 이름을 바꿀 수 없습니다. ") +
                   QStringLiteral("지정한 이름을 가진 항목이 이미 있습니다. 다른 이름을 지정하십시오.");
        }
    }
    CompanyList[index].Name = name;
    SaveCompanyList();
    return {};
}

void DeleteCompanyShortcut(int index)
{
    if (index < 0 || index >= CompanyList.size())
        return;
    CompanyList.removeAt(index);
    SaveCompanyList();
}
