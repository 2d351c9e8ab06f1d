// SPDX-License-Identifier: MIT
// Pytagorova Veta: a calculator for the sides of a right triangle.
#include "appshell/program.h"
#include "unit1/win32/tform1.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, Form1);
}
