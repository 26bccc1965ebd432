#pragma once
// The shared main of every test binary starts each test from the state of a fresh process.

namespace testsupport {

// Written by the build for each test binary (cmake/qv.cmake, qv_registration): registers every
// library the binary links, lowest layer first, and with it each layer's resets.
void RegisterForTests();

// Every registered reset, then RegisterForTests, and the engine's random numbers seeded. The shared main runs
// it before every test; a test may run it to start over as a new process would (a second launch on the same
// home folder).
void FreshStart();

}  // namespace testsupport
