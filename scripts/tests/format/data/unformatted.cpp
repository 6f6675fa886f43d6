// A file that does not keep the layout: the format check must name it.
int  Sum(int a,int b){return a+b;}
