// A file that keeps the layout: the format check must let it be.
int Sum(int a, int b) { return a + b; }
