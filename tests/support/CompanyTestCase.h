#pragma once

#include "TestSupport.h"

#include <QObject>

#include <memory>

// A test object whose every test function runs on a company of its own, made fresh from the template.
class TCompanyTestCase : public QObject
{
    Q_OBJECT

protected:
    // Runs once the test's company is open.
    virtual void SetUp() {}
    // Runs while the test's company is still open: puts back what the test changed besides it.
    virtual void TearDown() {}
    QString CompanyFolder() const { return m_company->Folder(); }

private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<TTestCompany> m_company;
};
