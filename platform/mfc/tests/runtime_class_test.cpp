// Run-time class information: names, the base chain and IsKindOf.
#include <gtest/gtest.h>

#include <cstring>

#include "afx.h"

namespace rtc_test {

// Dog and Cat share Animal, so Cat is a sibling outside Dog's base chain.
class Animal : public CObject {
  DECLARE_DYNAMIC(Animal)
};
class Dog : public Animal {
  DECLARE_DYNAMIC(Dog)
};
class Cat : public Animal {
  DECLARE_DYNAMIC(Cat)
};

IMPLEMENT_DYNAMIC(Animal, CObject)
IMPLEMENT_DYNAMIC(Dog, Animal)
IMPLEMENT_DYNAMIC(Cat, Animal)

}  // namespace rtc_test
using namespace rtc_test;

TEST(MfcRuntimeClass, NamesAndBaseChain) {
  Dog dog;
  const CObject& as_object = dog;
  EXPECT_EQ(as_object.GetRuntimeClass(), RUNTIME_CLASS(Dog));
  EXPECT_STREQ(RUNTIME_CLASS(Dog)->m_lpszClassName, "Dog");
  EXPECT_EQ(RUNTIME_CLASS(Dog)->GetBaseClass(), RUNTIME_CLASS(Animal));
  EXPECT_EQ(RUNTIME_CLASS(Dog)->m_pBaseClass, RUNTIME_CLASS(Animal));  // filled by the first lookup
  EXPECT_EQ(RUNTIME_CLASS(Animal)->GetBaseClass(), RUNTIME_CLASS(CObject));
  EXPECT_EQ(RUNTIME_CLASS(CObject)->GetBaseClass(), nullptr);
  // m_nObjectSize records the size of the class itself.
  EXPECT_EQ(RUNTIME_CLASS(Dog)->m_nObjectSize, static_cast<int>(sizeof(Dog)));
  EXPECT_EQ(RUNTIME_CLASS(Dog)->CreateObject(), nullptr);  // not dynamically creatable
}

TEST(MfcRuntimeClass, IsKindOfFollowsTheChainOnly) {
  Dog dog;
  struct Case {
    const CRuntimeClass* cls;
    bool expected;
  };
  // Dog matches its own class and each base up to CObject; a sibling, an unrelated class and a
  // null class all give false.
  const Case cases[] = {{RUNTIME_CLASS(Dog), true},   {RUNTIME_CLASS(Animal), true},
                        {RUNTIME_CLASS(CObject), true}, {RUNTIME_CLASS(Cat), false},
                        {RUNTIME_CLASS(CException), false}, {nullptr, false}};
  for (const auto& c : cases) {
    // Failures name the class tested, or null.
    EXPECT_EQ(dog.IsKindOf(c.cls) != FALSE, c.expected) << (c.cls ? c.cls->m_lpszClassName : "null");
  }
  CObject* object = &dog;
  // DYNAMIC_DOWNCAST returns the same pointer when IsKindOf holds and null otherwise.
  EXPECT_EQ(DYNAMIC_DOWNCAST(Animal, object), &dog);
  EXPECT_EQ(DYNAMIC_DOWNCAST(Cat, object), nullptr);
}

// A thrown framework exception carries its own class, so a handler catching CException can tell
// the types apart.
TEST(MfcRuntimeClass, ExceptionsCarryTheirClass) {
  try {
    AfxThrowNotSupportedException();
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)));
    EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    e->Delete();
  }
  // The shared memory exception answers IsKindOf like a thrown one, with CException in its chain.
  EXPECT_TRUE(CMemoryException::Shared()->IsKindOf(RUNTIME_CLASS(CException)));
}
