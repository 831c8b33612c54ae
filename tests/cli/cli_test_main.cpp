#include <gtest/gtest.h>

#include <QCoreApplication>

// QProcess needs an application object to run the program under test.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
