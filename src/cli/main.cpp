#include "send_main.h"

int main(int argc, char** argv) { return SendMain(argc, argv); }
