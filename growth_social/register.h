#pragma once
// The growth and social folder's handlers. Safe to call more than once.
void RegisterGrowthSocial();
