/*
 * Each test gets a fresh company before SetUp; TearDown runs before it is released.
 */
#include "CompanyTestCase.h"

void TCompanyTestCase::init()
{
    m_company = std::make_unique<TTestCompany>();
    SetUp();
}

void TCompanyTestCase::cleanup()
{
    TearDown();
    m_company.reset();
}
