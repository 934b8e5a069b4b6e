// The baseline of process.start_headless: the smallest C++ program that prints, built as haul is.

#include <iostream>

int main() {
    std::cout << "hello, world\n";
    return 0;
}
